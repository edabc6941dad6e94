// SPDX-License-Identifier: MIT
#include "ResourceManager.h"

#include "AudioFileCheck.h"
#include "LogManager.h"
#include "Platform.h"
#include "RunFolder.h"
#include "Sprite.h"

#include <SFML/Audio/Listener.hpp>
#include <SFML/System/Clock.hpp>
#include <SFML/System/Err.hpp>
#include <SFML/System/Sleep.hpp>

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <algorithm>
#include <cstring>
#include <vector>

namespace zv
{

namespace
{

// The probe that finds out whether sound works: silence, longer than any wait for it.
constexpr ALsizei PROBE_RATE = 8000;     // Hz
constexpr ALsizei PROBE_SAMPLES = 64000; // 8 s
constexpr int32_t PROBE_WAIT_MS = 1000;  // at most, when the device never gets going
constexpr int32_t PROBE_QUIET_MS = 20;   // at least, before the audio libraries may speak again
// After the device first mixes the silence again: an output that fails, stalled after its first
// write, then runs hundreds of ms ahead within a millisecond or two.
constexpr int32_t PROBE_AGAIN_MS = 5;
constexpr int32_t PROBE_WATCH_MS = 60;      // at least, before sound is taken to work
constexpr int32_t PROBE_MIX_AHEAD_MS = 250; // how far ahead of the clock a real device may mix

bool isConnected(ALCdevice* device)
{
    ALCint connected = ALC_TRUE;
    if (alcIsExtensionPresent(device, "ALC_EXT_disconnect") == ALC_TRUE)
    {
        alcGetIntegerv(device, ALC_CONNECTED, 1, &connected);
    }
    return connected == ALC_TRUE;
}

// Stops the mixing of a device on which sound does not work, so it does not go on failing.
void pauseDevice(ALCdevice* device)
{
    if (alcIsExtensionPresent(device, "ALC_SOFT_pause_device") != ALC_TRUE)
    {
        return;
    }
    using Pause = void (*)(ALCdevice*);
    if (const auto pause = reinterpret_cast<Pause>(alcGetProcAddress(device, "alcDevicePauseSOFT")))
    {
        pause(device);
    }
}

enum class ProbeReading
{
    Works,
    Fails,
    Undecided
};

bool probingAlongside = false;

// How the audio libraries' own lines start; anything else written while standard error is caught
// (the window library's, the program's) is written back.
constexpr const char* AUDIO_LINE_HEADS[] = {"AL lib: ", "ALSA lib "};

bool isAudioLibraryLine(const char* head, size_t length)
{
    for (const char* start : AUDIO_LINE_HEADS)
    {
        const size_t startLength = std::strlen(start);
        if (length >= startLength && std::memcmp(head, start, startLength) == 0)
        {
            return true;
        }
    }
    return false;
}

} // namespace

// A source playing silence on the device and context the window library opened when the first
// sound object was made. The wait is on real time, not the game's clock, which tests replace.
struct ResourceManager::AudioProbe
{
    ALCdevice* device = nullptr; // the window library's, which keeps it open
    ALuint source = 0;
    ALuint buffer = 0;
    sf::Clock clock;       // since the silence began
    ALint firstOffset = 0; // samples, where the device had got to when first seen mixing
    int32_t againMs = -1;  // ms after the start, when it was first seen past that

    // Whether the device plays the source as a real one does: for a while it mixes the source
    // again and again (so what it mixed first went out), at the pace of the clock, and stays
    // connected. A device whose output fails either drops out at its first write or mixes far
    // ahead of the clock, failing on every write.
    ProbeReading read()
    {
        ALint state = 0;
        ALint offset = 0;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        alGetSourcei(source, AL_SAMPLE_OFFSET, &offset);
        const int32_t elapsed = clock.getElapsedTime().asMilliseconds();
        const int64_t playedMs = static_cast<int64_t>(offset) * 1000 / PROBE_RATE;
        if (alGetError() != AL_NO_ERROR || state != AL_PLAYING || !isConnected(device) ||
            playedMs > elapsed + PROBE_MIX_AHEAD_MS)
        {
            return ProbeReading::Fails;
        }
        if (offset > 0 && firstOffset == 0)
        {
            firstOffset = offset;
        }
        else if (firstOffset > 0 && offset > firstOffset && againMs < 0)
        {
            againMs = elapsed;
        }
        else if (firstOffset > 0 && offset > firstOffset && elapsed >= PROBE_WATCH_MS)
        {
            return ProbeReading::Works;
        }
        return ProbeReading::Undecided;
    }

    // Reads until the verdict or, with `early`, until the device has mixed the source twice, by
    // when an output that fails has shown itself; a device that never gets going fails.
    ProbeReading watch(bool early)
    {
        while (clock.getElapsedTime().asMilliseconds() < PROBE_WAIT_MS)
        {
            const ProbeReading reading = read();
            if (reading != ProbeReading::Undecided)
            {
                return reading;
            }
            const int32_t elapsed = clock.getElapsedTime().asMilliseconds();
            if (early && againMs >= 0 && elapsed >= againMs + PROBE_AGAIN_MS && elapsed >= PROBE_QUIET_MS)
            {
                return ProbeReading::Undecided;
            }
            sf::sleep(sf::milliseconds(1));
        }
        return ProbeReading::Fails;
    }

    // Stops the silence and lets the source and buffer go.
    void end()
    {
        alSourceStop(source);
        alSourcei(source, AL_BUFFER, 0);
        alDeleteBuffers(1, &buffer);
        alDeleteSources(1, &source);
        alGetError();
    }
};

namespace
{

// Starts the probe; null when sound plainly does not work (no device, no source, no buffer).
std::unique_ptr<ResourceManager::AudioProbe> startProbe()
{
    ALCcontext* context = alcGetCurrentContext();
    ALCdevice* device = context != nullptr ? alcGetContextsDevice(context) : nullptr;
    if (device == nullptr)
    {
        return nullptr;
    }
    auto probe = std::make_unique<ResourceManager::AudioProbe>();
    probe->device = device;
    alGetError();
    alGenSources(1, &probe->source);
    if (alGetError() != AL_NO_ERROR)
    {
        pauseDevice(device);
        return nullptr;
    }
    alGenBuffers(1, &probe->buffer);
    bool started = alGetError() == AL_NO_ERROR;
    if (started)
    {
        const std::vector<ALshort> silence(static_cast<size_t>(PROBE_SAMPLES), 0);
        alBufferData(probe->buffer, AL_FORMAT_MONO16, silence.data(),
                     static_cast<ALsizei>(silence.size() * sizeof(ALshort)), PROBE_RATE);
        alSourcei(probe->source, AL_BUFFER, static_cast<ALint>(probe->buffer));
        probe->clock.restart();
        alSourcePlay(probe->source);
        started = alGetError() == AL_NO_ERROR;
    }
    if (!started)
    {
        probe->end();
        pauseDevice(device);
        return nullptr;
    }
    return probe;
}

} // namespace

AudioQuiet::AudioQuiet(bool held)
{
    if (held)
    {
        hold();
    }
}

AudioQuiet::~AudioQuiet()
{
    release();
}

void AudioQuiet::hold()
{
    if (!m_held)
    {
        Platform::muteStandardError();
        m_held = true;
    }
}

void AudioQuiet::release()
{
    if (m_held)
    {
        Platform::unmuteStandardError();
        m_held = false;
    }
}

SoundClip::~SoundClip()
{
    sound.resetBuffer();
}

// The first sound object made opens the audio device, if there is one, and the clips are made
// before this body runs: all that, and the probe's first part, with the audio libraries quiet. A
// device that fails (it drops out at its first write, or mixes far ahead of the clock, failing on
// every write, at once or after a stall that follows its first write) shows it by the time it
// has mixed the silence twice, where the first part ends; the rest of the watch goes on while
// the window opens, and is waited for only when the answer is first needed. Alongside the
// engine's start the whole watch goes on while the window opens, what comes to standard error
// meanwhile held in memory.
ResourceManager::ResourceManager() : Manager("ResourceManager")
{
    m_probe = startProbe();
    if (m_probe && probingAlongside && Platform::catchStandardError(isAudioLibraryLine))
    {
        probingAlongside = false;
        m_standardErrorCaught = true;
        // The window library's messages are its own lines, not the audio libraries'.
        sf::err().flush();
        m_windowLibraryMessages = sf::err().rdbuf(Platform::ownMessageBuffer());
        m_audioQuiet.release();
        return;
    }
    probingAlongside = false;
    const ProbeReading reading = m_probe ? m_probe->watch(true) : ProbeReading::Undecided;
    if (reading != ProbeReading::Undecided)
    {
        endProbe(reading == ProbeReading::Works);
    }
    m_audioQuiet.release();
}

void ResourceManager::endProbe(bool works)
{
    m_probe->end();
    if (!works)
    {
        pauseDevice(m_probe->device);
    }
    m_probe.reset();
    m_audioAvailable = works;
}

void ResourceManager::probeAlongsideStart()
{
    probingAlongside = true;
}

// A device that fails is paused before standard error is given back, so it complains no more.
void ResourceManager::settleAudio()
{
    if (m_probe)
    {
        endProbe(m_probe->watch(false) == ProbeReading::Works);
    }
    if (m_standardErrorCaught)
    {
        m_standardErrorCaught = false;
        sf::err().flush();
        Platform::releaseStandardError();
        sf::err().rdbuf(m_windowLibraryMessages);
        m_windowLibraryMessages = nullptr;
    }
}

bool ResourceManager::isAudioAvailable()
{
    settleAudio();
    return m_audioAvailable;
}

int ResourceManager::start()
{
    settleAudio();
    return Manager::start();
}

int ResourceManager::checkAudioDevice()
{
    settleAudio();
    if (m_audioAvailable)
    {
        return 0;
    }
    if (!m_noDeviceLogged)
    {
        LogManager::instance().write("No audio device: the game plays without sound\n");
        m_noDeviceLogged = true;
    }
    return AUDIO_NO_DEVICE;
}

// Members go in reverse order: the music tracks (stopping any that still play), then the clips
// from the last to the first, then whatever sprites stop() did not already release; where sound
// does not work, each clip's release fails, quietly.
ResourceManager::~ResourceManager()
{
    settleAudio();
    if (!m_audioAvailable)
    {
        m_audioQuiet.hold();
    }
}

ResourceManager& ResourceManager::instance()
{
    static ResourceManager manager;
    return manager;
}

void ResourceManager::stop()
{
    for (int32_t i = 0; i < m_spriteCount; ++i)
    {
        m_sprites[static_cast<size_t>(i)].reset();
    }
    m_spriteCount = 0;
    setStarted(false);
}

int ResourceManager::loadSound(const std::string& path, const std::string& label)
{
    if (m_soundCount == MAX_SOUNDS)
    {
        LogManager::instance().write("Sound array full");
        return AUDIO_STORE_FULL;
    }
    if (checkAudioDevice() != 0)
    {
        return AUDIO_NO_DEVICE;
    }
    const std::string file = RunFolder::current().readPath(path);
    std::string reason;
    const AudioVerdict verdict = AudioFileCheck::check(file, AudioUse::Decoded, reason);
    if (verdict == AudioVerdict::Refused)
    {
        LogManager::instance().write("Unable to load sound from file %s: %s\n", file.c_str(), reason.c_str());
        return AUDIO_FILE_UNREADABLE;
    }
    SoundClip& clip = m_soundClips[static_cast<size_t>(m_soundCount)];
    if (verdict == AudioVerdict::Unknown || !clip.buffer.loadFromFile(file))
    {
        LogManager::instance().write("Unable to load sound from file");
        return AUDIO_FILE_UNREADABLE;
    }
    clip.sound.setBuffer(clip.buffer);
    clip.sound.setVolume(m_effectsVolume);
    clip.label = label;
    ++m_soundCount;
    return AUDIO_LOADED;
}

sf::Sound* ResourceManager::findSound(const std::string& label)
{
    for (int32_t i = 0; i < m_soundCount; ++i)
    {
        SoundClip& clip = m_soundClips[static_cast<size_t>(i)];
        if (clip.label == label)
        {
            return &clip.sound;
        }
    }
    return nullptr;
}

int ResourceManager::loadMusic(const std::string& path, const std::string& label)
{
    if (m_musicCount == MAX_MUSIC)
    {
        LogManager::instance().write("Music array full");
        return AUDIO_STORE_FULL;
    }
    if (checkAudioDevice() != 0)
    {
        return AUDIO_NO_DEVICE;
    }
    const std::string file = RunFolder::current().readPath(path);
    std::string reason;
    const AudioVerdict verdict = AudioFileCheck::check(file, AudioUse::Streamed, reason);
    if (verdict == AudioVerdict::Refused)
    {
        LogManager::instance().write("Unable to load music from file %s: %s\n", file.c_str(), reason.c_str());
        return AUDIO_FILE_UNREADABLE;
    }
    auto track = std::make_unique<MusicTrack>();
    if (verdict == AudioVerdict::Unknown || !track->music.openFromFile(file))
    {
        LogManager::instance().write("Unable to load music from file");
        return AUDIO_FILE_UNREADABLE;
    }
    track->label = label;
    track->music.setVolume(m_musicVolume);
    m_musicTracks[static_cast<size_t>(m_musicCount)] = std::move(track);
    ++m_musicCount;
    return AUDIO_LOADED;
}

sf::Music* ResourceManager::findMusic(const std::string& label)
{
    for (int32_t i = 0; i < m_musicCount; ++i)
    {
        MusicTrack& track = *m_musicTracks[static_cast<size_t>(i)];
        if (track.label == label)
        {
            return &track.music;
        }
    }
    return nullptr;
}

void ResourceManager::pauseAudio()
{
    for (int32_t i = 0; i < m_soundCount; ++i)
    {
        sf::Sound& sound = m_soundClips[static_cast<size_t>(i)].sound;
        if (sound.getStatus() == sf::SoundSource::Playing)
        {
            sound.pause();
            m_soundPaused[static_cast<size_t>(i)] = true;
        }
    }
    for (int32_t i = 0; i < m_musicCount; ++i)
    {
        sf::Music& music = m_musicTracks[static_cast<size_t>(i)]->music;
        if (music.getStatus() == sf::SoundSource::Playing)
        {
            music.pause();
            m_musicPaused[static_cast<size_t>(i)] = true;
        }
    }
}

void ResourceManager::resumeAudio()
{
    for (int32_t i = 0; i < m_soundCount; ++i)
    {
        sf::Sound& sound = m_soundClips[static_cast<size_t>(i)].sound;
        // One the game stopped or restarted meanwhile is its own again.
        if (m_soundPaused[static_cast<size_t>(i)] && sound.getStatus() == sf::SoundSource::Paused)
        {
            sound.play();
        }
        m_soundPaused[static_cast<size_t>(i)] = false;
    }
    for (int32_t i = 0; i < m_musicCount; ++i)
    {
        sf::Music& music = m_musicTracks[static_cast<size_t>(i)]->music;
        if (m_musicPaused[static_cast<size_t>(i)] && music.getStatus() == sf::SoundSource::Paused)
        {
            music.play();
        }
        m_musicPaused[static_cast<size_t>(i)] = false;
    }
}

void ResourceManager::setMuted(bool muted)
{
    m_muted = muted;
    // The listener's gain scales the whole mix, so nothing can slip past it.
    sf::Listener::setGlobalVolume(muted ? 0.0f : 100.0f);
}

void ResourceManager::setMusicVolume(float volume)
{
    m_musicVolume = std::clamp(volume, 0.0f, 100.0f);
    for (int32_t i = 0; i < m_musicCount; ++i)
    {
        m_musicTracks[static_cast<size_t>(i)]->music.setVolume(m_musicVolume);
    }
}

void ResourceManager::setEffectsVolume(float volume)
{
    m_effectsVolume = std::clamp(volume, 0.0f, 100.0f);
    for (int32_t i = 0; i < m_soundCount; ++i)
    {
        m_soundClips[static_cast<size_t>(i)].sound.setVolume(m_effectsVolume);
    }
}

void ResourceManager::stopAudio()
{
    for (int32_t i = 0; i < m_soundCount; ++i)
    {
        m_soundClips[static_cast<size_t>(i)].sound.stop();
        m_soundPaused[static_cast<size_t>(i)] = false;
    }
    for (int32_t i = 0; i < m_musicCount; ++i)
    {
        m_musicTracks[static_cast<size_t>(i)]->music.stop();
        m_musicPaused[static_cast<size_t>(i)] = false;
    }
}

} // namespace zv
