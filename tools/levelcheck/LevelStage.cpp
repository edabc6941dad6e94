// SPDX-License-Identifier: MIT
#include "LevelStage.h"

#include "CampaignReport.h"
#include "Course.h"
#include "DisplayManager.h"
#include "EventKeyboard.h"
#include "EventStep.h"
#include "LevelFile.h"
#include "LogCapture.h"
#include "ObjectList.h"
#include "SpawnTable.h"
#include "Threat.h"
#include "Tile.h"
#include "WorldManager.h"

#include <algorithm>
#include <unordered_set>

namespace
{

// The stage whose objects are in the world now, if any.
LevelStage* currentStage = nullptr;

// Tiles and actors a full world refused are known only to their level: they are deleted here, as
// the world deletes the rest. A guard takes its vision source with it.
void deleteObjectsOutsideTheWorld(const Level& level)
{
    const zv::ObjectList& objects = zv::WorldManager::instance().getObjects();
    const std::unordered_set<const zv::Object*> live(objects.begin(), objects.end());
    for (zv::Object* entity : level.getEntities())
    {
        if (live.count(entity) == 0)
        {
            delete entity;
        }
    }
    for (Tile* tile : level.getGrid())
    {
        if (tile != nullptr && live.count(tile) == 0)
        {
            delete tile;
        }
    }
}

} // namespace

Threat* threatOf(const EntityFileReport::Actor& actor)
{
    return actor.kind != nullptr && actor.kind->threat ? Threat::of(actor.object) : nullptr;
}

void resetWorld()
{
    if (currentStage != nullptr)
    {
        deleteObjectsOutsideTheWorld(currentStage->getLevel());
        currentStage = nullptr;
    }
    zv::WorldManager& world = zv::WorldManager::instance();
    world.stop();
    world.start();
    const zv::DisplayManager& display = zv::DisplayManager::instance();
    const zv::Box screen(zv::Vector(0.0f, 0.0f), static_cast<float>(display.getColumns()),
                         static_cast<float>(display.getRows()));
    world.setBoundary(screen);
    world.setView(screen);
    world.setViewTarget(nullptr);
}

LevelStage::LevelStage(const std::string& prefix, LogCapture& log)
{
    resetWorld();
    zv::WorldManager& world = zv::WorldManager::instance();
    // In the game the transition screen stands before the level in the object list, loads it
    // from its step handler and is removed in the same step, which moves the last actor read
    // into its slot. This stand-in does the same, so steps reach the actors in the game's order.
    zv::Object* transition = new zv::Object();
    m_level = new Level(nullptr);
    // Without a log file the layout's complaints go unheard; the checker proved it can make one.
    // The game says a thing about a file once per run; the checker wants to hear it each time.
    LevelFile::forgetLogged();
    log.begin();
    m_level->readLayout(prefix + LAYOUT_SUFFIX);
    m_layoutLog = log.end();
    m_level->loadEntities(prefix + ENTITIES_SUFFIX, &m_report);
    m_complete = !world.getObjects().isFull();
    world.scheduleRemoval(transition);
    world.update();
    currentStage = this;
}

LevelStage::~LevelStage()
{
    if (currentStage == this)
    {
        resetWorld();
    }
}

void LevelStage::broadcastStep()
{
    zv::WorldManager::instance().broadcast(zv::EventStep(m_steps));
}

void LevelStage::updateWorld()
{
    zv::WorldManager::instance().update();
    ++m_steps;
}

void LevelStage::step()
{
    broadcastStep();
    updateWorld();
}

void LevelStage::holdKeys(const std::vector<int32_t>& keys)
{
    zv::WorldManager& world = zv::WorldManager::instance();
    for (const int32_t key : m_heldKeys)
    {
        if (std::find(keys.begin(), keys.end(), key) == keys.end())
        {
            world.broadcast(zv::EventKeyboard(zv::KeyboardAction::Released, key));
        }
    }
    for (const int32_t key : keys)
    {
        if (std::find(m_heldKeys.begin(), m_heldKeys.end(), key) == m_heldKeys.end())
        {
            world.broadcast(zv::EventKeyboard(zv::KeyboardAction::Pressed, key));
        }
    }
    m_heldKeys = keys;
}

std::string LevelStage::describe(const zv::Object& object) const
{
    if (object.getTypeName() == TILE_TYPE)
    {
        return "a wall at column " + formatNumber(object.getPosition().x) + ", row " +
               formatNumber(object.getPosition().y);
    }
    if (&object == m_level)
    {
        return "the level's own invisible box in cells 1 to 2 of the top-left corner";
    }
    for (const EntityFileReport::Actor& actor : m_report.actors)
    {
        if (actor.object == &object)
        {
            return "the " + object.getTypeName() + " from line " + std::to_string(actor.blockLine);
        }
    }
    return "an object of type \"" + object.getTypeName() + "\"";
}
