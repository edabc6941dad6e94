// SPDX-License-Identifier: MIT
#include "CampaignReport.h"

#include "SpawnTable.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace
{

// A double, so that dividing a whole number of steps keeps the fraction: 125 steps print as 2.5 s.
constexpr double STEPS_PER_SECOND = 50.0;
// Up to and including this many cells are named one by one; from 25 on only their bounds are
// printed.
constexpr size_t MAX_CELLS_LISTED = 24;

// Zero is written "no" and takes the plural, so 0, 1 and 3 give "no goals", "1 goal" and "3
// goals".
std::string count(int32_t n, const char* one, const char* many)
{
    return (n == 0 ? std::string("no") : std::to_string(n)) + " " + (n == 1 ? one : many);
}

void printProblem(std::ostream& out, const Problem& problem, const char* kind = "problem")
{
    out << "  " << kind << ": " << problem.file;
    if (problem.line > 0)
    {
        out << ":" << problem.line;
    }
    out << ": " << problem.message << "\n";
}

// What a threat does: its patrol, or the period its settings give its watch.
std::string describeWatch(const GuardSummary& guard)
{
    // Tested before the waypoints, so a threat whose watch repeats by its settings has no waypoint
    // count printed.
    if (guard.repeats)
    {
        // A period of 0 or 1 counts as not turning, the same limit printLevel uses to tell what
        // moves. A period of 200 reads "sweep period 200 steps (4 s)".
        return guard.period > 1 ? "sweep period " + std::to_string(guard.period) + " steps (" +
                                      formatNumber(guard.period / STEPS_PER_SECOND) + " s)"
                                : "stands watch without turning";
    }
    const std::string waypoints = count(guard.waypoints, "waypoint", "waypoints") + ", ";
    if (!guard.patrols)
    {
        return waypoints + "stands watch";
    }
    // LevelChecker sets the period to 0 for a track that failed, so a guard whose walk went wrong
    // falls through to the last text.
    if (guard.period > 0)
    {
        return waypoints + "patrol period " + std::to_string(guard.period) + " steps (" +
               formatNumber(guard.period / STEPS_PER_SECOND) + " s)";
    }
    return waypoints + "its patrol does not close";
}

void printGuard(std::ostream& out, const GuardSummary& guard)
{
    out << "  " << guard.keyword << " (line " << guard.blockLine << ") at " << formatPoint(guard.position) << ": "
        << describeWatch(guard) << "\n";
    const std::vector<zv::Vector>& cells = guard.catchesPastCone;
    // The bounds below start from the first cell, so an empty list must not get past here.
    if (!cells.empty())
    {
        // The sight test reaches one unit past the cone's drawn end.
        float left = cells[0].x;
        float right = cells[0].x;
        float top = cells[0].y;
        float bottom = cells[0].y;
        for (const zv::Vector& cell : cells)
        {
            left = std::min(left, cell.x);
            right = std::max(right, cell.x);
            top = std::min(top, cell.y);
            bottom = std::max(bottom, cell.y);
        }
        // The bounds are the outermost columns and rows that hold such a cell; cells between them
        // need not all be ones it catches on.
        out << "    sees past its drawn cone: catches on " << count(static_cast<int32_t>(cells.size()), "cell", "cells")
            << " it never draws, in columns " << formatNumber(left) << " to " << formatNumber(right) << ", rows "
            << formatNumber(top) << " to " << formatNumber(bottom);
        // A guard that stands catches on a few fixed cells, worth naming; a patrol's are a band
        // along its walk.
        if (cells.size() <= MAX_CELLS_LISTED)
        {
            out << ":";
            for (const zv::Vector& cell : cells)
            {
                out << " " << formatPoint(cell);
            }
        }
        out << "\n";
    }
}

// Per kind of threat its count, in the spawn table's order; "no guards" when there are none.
std::string countThreats(const LevelSummary& level)
{
    std::vector<std::string> counts;
    // Kept so that a level without threats can still name a kind: the table's first threat gives
    // the "no ..." text.
    const SpawnKind* first = nullptr;
    for (const SpawnKind& kind : SpawnTable::kinds())
    {
        if (!kind.threat)
        {
            continue;
        }
        first = first != nullptr ? first : &kind;
        // Turning one keyword into a string makes this compare the characters; two plain pointers
        // would be compared by address.
        const auto n =
            std::count_if(level.guards.begin(), level.guards.end(),
                          [&](const GuardSummary& guard) { return std::string(guard.keyword) == kind.keyword; });
        if (n > 0)
        {
            const std::string one = kind.keyword;
            // The plural is the keyword with an "s". Both temporary strings live to the end of the
            // statement and count returns a string of its own, so no pointer outlives its text.
            counts.push_back(count(static_cast<int32_t>(n), one.c_str(), (one + "s").c_str()));
        }
    }
    if (counts.empty() && first != nullptr)
    {
        return count(0, first->keyword, (std::string(first->keyword) + "s").c_str());
    }
    // Joins the counts with commas, as in "2 guards, 1 camera". The text is empty if the table has
    // no threat kind at all.
    return [&]
    {
        std::string text;
        for (size_t i = 0; i < counts.size(); ++i)
        {
            text += (i == 0 ? "" : ", ") + counts[i];
        }
        return text;
    }();
}

void printPlan(std::ostream& out, const PlanSummary& plan)
{
    // Looked at before the note, because a note can be left from a first plan the engine rejected
    // although the second one won.
    if (plan.found)
    {
        out << "  winnable in " << plan.steps << " steps (" << formatNumber(plan.steps / STEPS_PER_SECOND)
            << " s): " << plan.keys << "\n";
    }
    else if (plan.searched)
    {
        out << "  no plan found: " << plan.note << "\n";
    }
    else
    {
        out << "  not playtested: " << plan.note << "\n";
    }
}

void printLevel(std::ostream& out, const LevelSummary& level)
{
    out << "level " << level.number << " \"" << level.name << "\": " << level.width << " x " << level.height;
    if (level.players > 0)
    {
        out << ", player at " << formatPoint(level.spawn);
    }
    else
    {
        out << ", no player";
    }
    out << ", " << count(level.goals, "goal", "goals");
    for (size_t g = 0; g < level.goalPlaces.size(); ++g)
    {
        out << (g == 0 ? " at " : " and ") << formatPoint(level.goalPlaces[g]);
    }
    out << ", " << countThreats(level) << "\n";
    int32_t walking = 0;
    std::vector<std::string> movers;
    for (const GuardSummary& guard : level.guards)
    {
        printGuard(out, guard);
        // A patrol that does not close counts as moving too. Its failed track makes commonPeriod
        // 0, which leaves out the line about the common step below.
        const bool moves = guard.patrols || (guard.repeats && guard.period > 1);
        walking += moves ? 1 : 0;
        const std::string kinds = std::string(guard.keyword) + "s";
        if (moves && std::find(movers.begin(), movers.end(), kinds) == movers.end())
        {
            movers.push_back(kinds);
        }
    }
    // With a single mover the common period would only repeat the one on its own line.
    if (walking > 1 && level.commonPeriod > 0)
    {
        out << "  all " << SpawnTable::listWords(movers) << " back in step every " << level.commonPeriod << " steps\n";
    }
    printPlan(out, level.plan);
    for (const Problem& problem : level.problems)
    {
        printProblem(out, problem);
    }
    for (const Problem& warning : level.warnings)
    {
        printProblem(out, warning, "warning");
    }
}

// A field of a line record: tabs and line breaks would split it, so they become spaces.
std::string field(const std::string& text)
{
    // Each such character becomes one space, so a carriage return with a line feed leaves two and
    // the length stays the same.
    std::string out = text;
    for (char& c : out)
    {
        if (c == '\t' || c == '\n' || c == '\r')
        {
            c = ' ';
        }
    }
    return out;
}

void printProblemLine(std::ostream& out, const char* kind, const Problem& problem)
{
    out << kind << '\t' << field(problem.file) << '\t' << problem.line << '\t' << field(problem.message) << '\n';
}

// The cells the agent passes through, each once where it enters it.
void printRoute(std::ostream& out, const std::vector<zv::Vector>& places)
{
    // Needed because the start values below are a real cell: without it a route that begins in
    // column 0, row 0 would lose its first record.
    bool first = true;
    long lastColumn = 0;
    long lastRow = 0;
    for (const zv::Vector& place : places)
    {
        // Rounded down before the cast, which alone would cut towards zero and put -0.3 in column
        // 0 instead of -1.
        const long column = static_cast<long>(std::floor(place.x));
        const long row = static_cast<long>(std::floor(place.y));
        // Only the cell just before is compared, so one that is left and entered again is written
        // again: columns 3, 3, 4, 3 in one row give 3, 4, 3.
        if (first || column != lastColumn || row != lastRow)
        {
            out << "route\t" << column << '\t' << row << '\n';
        }
        first = false;
        lastColumn = column;
        lastRow = row;
    }
}

} // namespace

// The stream's default format keeps six significant digits and drops trailing zeros: 12.5 stays
// 12.5, a third gives 0.333333, and 1234567 would turn into 1.23457e+06.
std::string formatNumber(double value)
{
    std::ostringstream text;
    text << value;
    return text.str();
}

std::string formatPoint(const zv::Vector& where)
{
    return "(" + formatNumber(where.x) + ", " + formatNumber(where.y) + ")";
}

// A report without levels is not clean even if it has no problem, so a list that names nothing
// does not pass. Warnings play no part.
bool CampaignReport::isClean() const
{
    if (!problems.empty() || levels.empty())
    {
        return false;
    }
    for (const LevelSummary& level : levels)
    {
        if (!level.isClean())
        {
            return false;
        }
    }
    return true;
}

void CampaignReport::print(std::ostream& out) const
{
    out << "levels in " << folder << "\n";
    for (const Problem& problem : problems)
    {
        printProblem(out, problem);
    }
    // The two counts overlap: a level with a problem and no plan adds to both, so their sum can
    // exceed the number of levels checked.
    int32_t troubled = 0;
    int32_t unplanned = 0;
    for (const LevelSummary& level : levels)
    {
        printLevel(out, level);
        troubled += level.problems.empty() ? 0 : 1;
        unplanned += level.plan.found ? 0 : 1;
    }
    // Counts the levels in the report, which is one when a single level was asked for, however
    // many the list names.
    out << count(static_cast<int32_t>(levels.size()), "level", "levels") << " checked: ";
    if (isClean())
    {
        out << "all winnable, no problems\n";
        return;
    }
    out << count(troubled, "level", "levels") << " with problems, " << count(unplanned, "level", "levels")
        << " without a winning plan";
    if (!problems.empty())
    {
        out << ", " << count(static_cast<int32_t>(problems.size()), "problem", "problems") << " with the list";
    }
    out << "\n";
}

void CampaignReport::printLines(std::ostream& out) const
{
    for (const Problem& problem : problems)
    {
        printProblemLine(out, "problem", problem);
    }
    for (const LevelSummary& level : levels)
    {
        out << "level\t" << level.number << '\t' << field(level.name) << '\n';
        for (const Problem& problem : level.problems)
        {
            printProblemLine(out, "problem", problem);
        }
        for (const Problem& warning : level.warnings)
        {
            printProblemLine(out, "warning", warning);
        }
        // There are only two outcomes here: a level that was never searched is written as
        // "unwinnable" too, and its note tells the reason.
        if (level.plan.found)
        {
            out << "winnable\t" << level.plan.steps << '\t' << field(level.plan.keys) << '\n';
            printRoute(out, level.plan.places);
        }
        else
        {
            out << "unwinnable\t" << field(level.plan.note) << '\n';
        }
    }
    // Written last whatever the findings, so a reader that meets no "end" record knows the output
    // was cut short.
    out << "end\t" << (isClean() ? "clean" : "not clean") << '\n';
}
