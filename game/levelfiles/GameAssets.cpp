// SPDX-License-Identifier: MIT
#include "GameAssets.h"

#include "Camera.h"
#include "GameAudio.h"
#include "Goal.h"
#include "Guard.h"
#include "Level.h"
#include "LogManager.h"
#include "Player.h"
#include "ResourceManager.h"
#include "RunFolder.h"
#include "TitleScreen.h"
#include "VisionSource.h"
#include "WinScreen.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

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
    // Music only: the name an older version shipped it under, played when path is not there.
    const char* olderPath = nullptr;
};

const Asset GAME_ASSETS[] = {
    {AssetKind::Sprite, PLAYER_SPRITE, "sprites/player-spr.txt"},
    {AssetKind::Sprite, GOAL_SPRITE, "sprites/goal-spr.txt"},
    {AssetKind::Sprite, TITLE_SPLASH_SPRITE, "sprites/title-splash-spr.txt"},
    {AssetKind::Sprite, WIN_SPLASH_SPRITE, "sprites/winner-splash-spr.txt"},
    {AssetKind::Sprite, GUARD_SPRITE, "sprites/guard-sprite.txt"},
    {AssetKind::Sprite, CAMERA_SPRITE, "sprites/camera-spr.txt"},
    {AssetKind::Sprite, VISION_SPRITE, "sprites/vision.txt"},
    {AssetKind::Sprite, WALK_SPRITE, "sprites/player-walk-spr.txt"},
    {AssetKind::Music, INGAME_MUSIC, "music/ingame.ogg", "music/ingame.wav"},
    {AssetKind::Music, TITLE_MUSIC, "music/title.ogg", "music/title.wav"},
    {AssetKind::Sound, STEP_SOUND, "sounds/step.wav"},
    {AssetKind::Sound, DOOR_SOUND, "sounds/door.wav"},
    {AssetKind::Sound, CAUGHT_SOUND, "sounds/caught.wav"},
};

bool isThere(const std::string& path)
{
    std::error_code error;
    return std::filesystem::exists(path, error);
}

// Which of a piece of music's two names to play: the player's own copy (in the player's data
// folder, or the state folder where older versions kept it) by either name before the installed
// one, the .ogg before the .wav, and the .ogg when neither is there, so that the loader says it
// is missing.
const char* pickMusicFile(const Asset& asset)
{
    const zv::RunFolder& folder = zv::RunFolder::current();
    const char* const names[] = {asset.path, asset.olderPath};
    if (!folder.isCurrentFolder())
    {
        for (const char* name : names)
        {
            if (isThere(folder.playerDataPath(name)) || isThere(folder.writePath(name)))
            {
                return name;
            }
        }
    }
    for (const char* name : names)
    {
        if (isThere(folder.readPath(name)))
        {
            return name;
        }
    }
    return asset.path;
}

// A run folder made for an older version, or a player's own music, may hold the .wav instead of
// the .ogg: it plays then, and the log says which file and why.
void loadMusic(const Asset& asset)
{
    zv::ResourceManager& resources = zv::ResourceManager::instance();
    zv::LogManager& log = zv::LogManager::instance();
    const zv::RunFolder& folder = zv::RunFolder::current();
    const std::string ogg = folder.readPath(asset.path);
    const std::string wav = folder.readPath(asset.olderPath);
    if (pickMusicFile(asset) == asset.olderPath)
    {
        // The installed .ogg is there when the player's own .wav wins over it.
        log.write("Music %s: playing %s instead of %s%s\n", asset.label, wav.c_str(), ogg.c_str(),
                  isThere(ogg) ? "" : ", which is not there");
        resources.loadMusic(asset.olderPath, asset.label);
        return;
    }
    if (resources.loadMusic(asset.path, asset.label) == zv::AUDIO_FILE_UNREADABLE && isThere(wav))
    {
        log.write("Music %s: playing %s instead of %s, which cannot be played\n", asset.label, wav.c_str(),
                  ogg.c_str());
        resources.loadMusic(asset.olderPath, asset.label);
    }
}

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
            loadMusic(asset);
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
