// SPDX-License-Identifier: MIT
#include "GameAssets.h"

#include "GameAudio.h"
#include "Goal.h"
#include "Guard.h"
#include "Level.h"
#include "Player.h"
#include "ResourceManager.h"
#include "RunFolder.h"
#include "TitleScreen.h"
#include "VisionSource.h"
#include "WinScreen.h"

#include <cstdio>
#include <string>

namespace
{

enum class AssetKind
{
    Sprite,
    Music,
    Sound,
};

struct Asset
{
    AssetKind kind;
    const char* label;
    const char* path;
};

const Asset GAME_ASSETS[] = {
    {AssetKind::Sprite, PLAYER_SPRITE, "sprites/player-spr.txt"},
    {AssetKind::Sprite, GOAL_SPRITE, "sprites/goal-spr.txt"},
    {AssetKind::Sprite, TITLE_SPLASH_SPRITE, "sprites/title-splash-spr.txt"},
    {AssetKind::Sprite, WIN_SPLASH_SPRITE, "sprites/winner-splash-spr.txt"},
    {AssetKind::Sprite, GUARD_SPRITE, "sprites/guard-sprite.txt"},
    {AssetKind::Sprite, VISION_SPRITE, "sprites/vision.txt"},
    {AssetKind::Sprite, WALK_SPRITE, "sprites/player-walk-spr.txt"},
    {AssetKind::Music, INGAME_MUSIC, "music/ingame.wav"},
    {AssetKind::Music, TITLE_MUSIC, "music/title.wav"},
    {AssetKind::Sound, STEP_SOUND, "sounds/step.wav"},
    {AssetKind::Sound, DOOR_SOUND, "sounds/door.wav"},
    {AssetKind::Sound, CAUGHT_SOUND, "sounds/caught.wav"},
};

} // namespace

void loadGameAssets()
{
    zv::ResourceManager& resources = zv::ResourceManager::instance();
    for (const Asset& asset : GAME_ASSETS)
    {
        switch (asset.kind)
        {
        case AssetKind::Sprite:
            resources.loadSprite(asset.path, asset.label);
            break;
        case AssetKind::Music:
            resources.loadMusic(asset.path, asset.label);
            break;
        case AssetKind::Sound:
            resources.loadSound(asset.path, asset.label);
            break;
        }
    }
}

int chooseDataFolder()
{
    std::string error;
    if (zv::RunFolder::current().choose("zorvane", zv::installedDataFolder(ZV_DATA_FROM_BINARY), LEVEL_LIST_PATH,
                                        error) != 0)
    {
        std::fprintf(stderr, "zorvane: %s\n", error.c_str());
        return -1;
    }
    return 0;
}
