// SPDX-License-Identifier: MIT
#include "GameAudio.h"

#include "ResourceManager.h"

#include <SFML/Audio/Music.hpp>
#include <SFML/Audio/Sound.hpp>

void playLoopingMusic(const char* label)
{
    if (sf::Music* music = zv::ResourceManager::instance().findMusic(label))
    {
        music->play();
        // SFML lets looping be switched on while the music already plays.
        music->setLoop(true);
    }
}

void stopMusic(const char* label)
{
    if (sf::Music* music = zv::ResourceManager::instance().findMusic(label))
    {
        music->stop();
    }
}

void playSound(const char* label, bool loop)
{
    if (sf::Sound* sound = zv::ResourceManager::instance().findSound(label))
    {
        // The sound keeps its loop flag between plays, so it is set on each call; otherwise a
        // sound once looped would loop again when asked for once.
        sound->setLoop(loop);
        sound->play();
    }
}

void stopSound(const char* label)
{
    if (sf::Sound* sound = zv::ResourceManager::instance().findSound(label))
    {
        sound->stop();
    }
}
