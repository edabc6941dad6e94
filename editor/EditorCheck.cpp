// SPDX-License-Identifier: MIT
#include "EditorCheck.h"

#include "GameAudio.h"
#include "Level.h"
#include "LevelChecker.h"
#include "LevelFiles.h"
#include "LevelStage.h"
#include "LogCapture.h"

#include <cmath>
#include <filesystem>
#include <random>

namespace fs = std::filesystem;

namespace
{

EditorCell cellOf(const zv::Vector& point)
{
    return {static_cast<int32_t>(std::floor(point.x)), static_cast<int32_t>(std::floor(point.y))};
}

// The cell a problem at that line of the entity file (from 1) is about: the actor the line
// belongs to, or the waypoint it adds.
bool cellOfLine(const LevelDocument& document, int32_t line, EditorCell& cell)
{
    for (const EntityActor& actor : document.getActors())
    {
        for (size_t w = 0; w < actor.pathLines.size(); ++w)
        {
            if (actor.pathLines[w] == line)
            {
                cell = cellOf(actor.path[w]);
                return true;
            }
        }
        const int32_t end = actor.endLine > 0 ? actor.endLine : INT32_MAX;
        if (actor.placed && (actor.positionLine == line || (line >= actor.blockLine && line <= end)))
        {
            cell = cellOf(actor.position);
            return true;
        }
    }
    return false;
}

// The player's cells while the plan's keys are held, from the level's first step to the win.
std::vector<EditorCell> followPlan(const std::string& prefix, const std::vector<PlanStretch>& plan)
{
    std::vector<EditorCell> trail;
    LogCapture log(prefix + "-trail.log");
    LevelStage stage(prefix, log);
    const Level& level = stage.getLevel();
    for (const PlanStretch& stretch : plan)
    {
        stage.holdKeys(stretch.keys);
        for (int32_t k = 0; k < stretch.steps; ++k)
        {
            stage.step();
            if (level.getCountdown() >= 0 || level.getPlayer() == nullptr)
            {
                return trail;
            }
            const EditorCell cell = cellOf(level.getPlayer()->getPosition());
            if (trail.empty() || !(trail.back() == cell))
            {
                trail.push_back(cell);
            }
        }
    }
    return trail;
}

} // namespace

std::string writeScratchLevel(const LevelText& text, const std::string& name, std::string& error)
{
    std::error_code status;
    const fs::path base = fs::temp_directory_path(status);
    if (status)
    {
        error = "no temporary folder: " + status.message();
        return std::string();
    }
    const fs::path folder = base / ("zorvane-editor-" + std::to_string(std::random_device{}())) / "levels";
    fs::create_directories(folder, status);
    if (status)
    {
        error = "cannot make " + folder.string() + ": " + status.message();
        return std::string();
    }
    const std::string prefix = (folder / "level0").string();
    if (writeTextFile((folder / "names.txt").string(), name, error) != 0 ||
        writeTextFile(prefix + LAYOUT_SUFFIX, LevelDocument::joinLines(text.layout), error) != 0 ||
        writeTextFile(prefix + ENTITIES_SUFFIX, LevelDocument::joinLines(text.entities), error) != 0)
    {
        removeScratchLevel(prefix);
        return std::string();
    }
    return prefix;
}

void removeScratchLevel(const std::string& prefix)
{
    if (prefix.empty())
    {
        return;
    }
    std::error_code status;
    fs::remove_all(fs::path(prefix).parent_path().parent_path(), status);
}

EditorCheckResult checkLevel(const LevelDocument& document, const std::string& name)
{
    EditorCheckResult result;
    std::string error;
    const std::string prefix = writeScratchLevel(document.getText(), name, error);
    if (prefix.empty())
    {
        result.lines.push_back("The level cannot be checked: " + error);
        return result;
    }
    CheckOptions options;
    options.assetsFolder = ".";
    options.onlyLevel = 0;
    CampaignReport report;
    {
        LevelChecker checker(options);
        report = checker.check(fs::path(prefix).parent_path().string());
    }
    // The checker's stand-in levels start the level music as the game's do.
    stopMusic(INGAME_MUSIC);
    const std::string entitiesFile = prefix + ENTITIES_SUFFIX;
    for (const Problem& problem : report.problems)
    {
        result.lines.push_back(problem.message);
    }
    for (const LevelSummary& level : report.levels)
    {
        for (const Problem& problem : level.problems)
        {
            const bool entities = problem.file == entitiesFile;
            std::string where = entities ? "entities" : "layout";
            if (problem.line > 0)
            {
                where += " line " + std::to_string(problem.line);
            }
            EditorCell cell;
            if (entities && problem.line > 0 && cellOfLine(document, problem.line, cell))
            {
                result.marks.push_back(cell);
            }
            result.lines.push_back(where + ": " + problem.message);
        }
        if (level.plan.found)
        {
            result.winnable = true;
            result.steps = level.plan.steps;
            result.lines.push_back("Winnable in " + std::to_string(level.plan.steps) + " steps (" +
                                   formatNumber(level.plan.steps / 50.0) + " s): the route is marked");
            result.trail = followPlan(prefix, level.plan.stretches);
        }
        else
        {
            result.lines.push_back("Not winnable as it stands: " +
                                   (level.plan.note.empty() ? std::string("no plan was found") : level.plan.note));
        }
    }
    removeScratchLevel(prefix);
    return result;
}
