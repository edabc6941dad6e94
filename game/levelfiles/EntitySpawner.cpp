// SPDX-License-Identifier: MIT
#include "EntitySpawner.h"

#include "Assert.h"
#include "EntityReader.h"
#include "LevelFile.h"
#include "Object.h"
#include "SpawnTable.h"
#include "WorldManager.h"

#include <algorithm>

// Carries out an already parsed entity model in the world and tells what came of it.
// EntitySpawner::spawn walks the model's lines in file order: actOn performs each one, then log
// reports the problems due by that line before the next is acted on. The vector it returns runs
// parallel to model.actors, and EntityFileReport::of pairs the two by index, so it must be given
// that vector with the same model and the lines the model was read from.
EntityFileReport EntityFileReport::of(const EntityModel& model, const std::vector<std::string>& lines,
                                      const std::vector<zv::Object*>& objects)
{
    EntityFileReport report;
    for (const EntityProblem& problem : model.problems)
    {
        if (problem.isIgnoredLine())
        {
            report.ignored.push_back(
                {problem.line, lines[static_cast<size_t>(problem.line) - 1], EntityReader::describe(model, problem)});
        }
    }
    for (size_t i = 0; i < model.actors.size(); ++i)
    {
        const EntityActor& actor = model.actors[i];
        report.actors.push_back({objects[i], actor.kind, actor.blockLine, actor.positionLine, actor.pathLines});
        if (actor.endLine == 0)
        {
            report.openBlockLine = actor.blockLine;
        }
    }
    return report;
}

EntitySpawner::EntitySpawner(Level& level, std::vector<zv::Object*>& entities, zv::Object*& player,
                             const std::string& path)
    : m_level(level), m_entities(entities), m_player(player), m_path(path)
{
}

std::vector<zv::Object*> EntitySpawner::spawn(const EntityModel& model)
{
    // A slot stays null until the line that opens its actor's block is acted on; the actor's other
    // lines use the slot unchecked, so they must come after it.
    std::vector<zv::Object*> made(model.actors.size(), nullptr);
    auto problem = model.problems.begin();
    for (size_t i = 0; i < model.lines.size(); ++i)
    {
        actOn(model, model.lines[i], made);
        const int32_t lineNumber = static_cast<int32_t>(i) + 1;
        for (; problem != model.problems.end() && problem->line <= lineNumber; ++problem)
        {
            log(model, *problem);
        }
    }
    return made;
}

void EntitySpawner::actOn(const EntityModel& model, const EntityLine& line, std::vector<zv::Object*>& made)
{
    if (line.role == EntityLineRole::Ignored || line.role == EntityLineRole::Ends)
    {
        return;
    }
    const size_t index = static_cast<size_t>(line.actor);
    const SpawnKind& kind = *model.actors[index].kind;
    if (line.role == EntityLineRole::Opens)
    {
        zv::Object* actor = kind.spawn(m_level);
        made[index] = actor;
        if (kind.steered)
        {
            // m_player refers to the caller's own pointer, so this changes it there; with several
            // steered actors the last one made stays.
            m_player = actor;
        }
        m_entities.push_back(actor);
        if (kind.steered)
        {
            zv::WorldManager::instance().setViewTarget(actor);
        }
    }
    else if (line.role == EntityLineRole::Position)
    {
        made[index]->setPosition(line.point);
        if (kind.steered)
        {
            zv::WorldManager::instance().setViewPosition(line.point);
        }
    }
    else if (line.role == EntityLineRole::Setting)
    {
        kind.applySetting(*made[index], line.values);
    }
    else
    {
        // The reader kept the path within the kind's capacity, so the actor takes every point.
        const int added = kind.addPathPoint(*made[index], line.point);
        ZV_ASSERT(added == 0, "a path point past the capacity the spawn table gives");
    }
}

// Lines the game passes over in silence (blank ones, unknown ones) are only in the model.
void EntitySpawner::log(const EntityModel& model, const EntityProblem& problem)
{
    switch (problem.code)
    {
    case EntityProblemCode::BadPoint:
    case EntityProblemCode::BadSetting:
    case EntityProblemCode::NoActorLeft:
    case EntityProblemCode::PathBeforePosition:
        // LevelFile::log drops exact repeats. The line number in the text keeps two bad lines
        // apart, while a second spawn of the same file stays quiet.
        LevelFile::log("Entity file %s, line %d ignored: %s\n", m_path.c_str(), static_cast<int>(problem.line),
                       EntityReader::describe(model, problem).c_str());
        return;
    case EntityProblemCode::PathFull:
        // One line per actor: a long list of extra points would otherwise flood the log.
        if (std::find(m_fullPaths.begin(), m_fullPaths.end(), problem.actor) == m_fullPaths.end())
        {
            // The actor has to be remembered here, since each extra point's message has its own
            // line number and LevelFile::log would take them all for new.
            m_fullPaths.push_back(problem.actor);
            LevelFile::log("Entity file %s, line %d: %s; this and its later points are ignored\n", m_path.c_str(),
                           static_cast<int>(problem.line), EntityReader::describe(model, problem).c_str());
        }
        return;
    default:
        return;
    }
}
