// SPDX-License-Identifier: MIT
#pragma once

#include "Colour.h"
#include "Manager.h"

#include <SFML/Audio/Music.hpp>
#include <SFML/Audio/Sound.hpp>
#include <SFML/Audio/SoundBuffer.hpp>

#include <array>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>

namespace zv
{

class Sprite;

inline constexpr int32_t MAX_SPRITES = 500;
inline constexpr int32_t MAX_SOUNDS = 50;
inline constexpr int32_t MAX_MUSIC = 50;
// More frames than any picture needs; a larger count in a header is taken for a corrupt file.
inline constexpr int32_t MAX_SPRITE_FRAMES = 4096;

// loadSprite's results.
inline constexpr int SPRITE_LOADED = 0;
inline constexpr int SPRITE_STORE_FULL = -1;
inline constexpr int SPRITE_ALREADY_LOADED = -2;
inline constexpr int SPRITE_FILE_UNREADABLE = -3;
inline constexpr int SPRITE_HEADER_INCOMPLETE = -4;
inline constexpr int SPRITE_BODY_SHORT = -5;
inline constexpr int SPRITE_LINE_LENGTH = -6;
// A header number line without a number, outside 32 bits, a negative size, or a frame count
// outside 0 to MAX_SPRITE_FRAMES.
inline constexpr int SPRITE_BAD_NUMBER = -7;
// A folder, FIFO or device in place of the file: refused unread.
inline constexpr int SPRITE_NOT_A_FILE = -8;
// A file larger than MAX_SPRITE_FILE_BYTES.
inline constexpr int SPRITE_FILE_TOO_LARGE = -9;
// Bytes of a sprite file. The largest picture, a full window of 80 x 24, is 2 KB a frame; a file
// past this is taken for a corrupt one before it can fill memory or the log.
inline constexpr int64_t MAX_SPRITE_FILE_BYTES = int64_t{1} << 20;

// loadSound's and loadMusic's results (music uses the same two failures).
inline constexpr int AUDIO_LOADED = 0;
inline constexpr int AUDIO_STORE_FULL = -1;
inline constexpr int AUDIO_FILE_UNREADABLE = -2;
// Sound does not work (no device opens, no context can be made on it, or a source cannot play
// on it): the game goes on without sound.
inline constexpr int AUDIO_NO_DEVICE = -3;

// A sound effect decoded whole into memory, found by its label.
struct SoundClip
{
    sf::Sound sound;
    sf::SoundBuffer buffer;
    std::string label;

    SoundClip() = default;
    SoundClip(const SoundClip&) = delete;
    SoundClip& operator=(const SoundClip&) = delete;
    // Detaches the sound before its buffer goes.
    ~SoundClip();
};

// A piece of music streamed from its file while it plays.
struct MusicTrack
{
    sf::Music music;
    std::string label;
};

// While held, what the audio libraries write, to SFML's error stream or straight to standard
// error, goes nowhere. Where sound does not work they complain on every call.
class AudioQuiet
{
public:
    explicit AudioQuiet(bool held);
    AudioQuiet(const AudioQuiet&) = delete;
    AudioQuiet& operator=(const AudioQuiet&) = delete;
    ~AudioQuiet();

    void hold();
    void release();

private:
    bool m_held = false;
};

// The colour a sprite file's colour line names; Undefined for anything else.
Colour colourFromName(const std::string& name);

// Keeps the sprites, sound effects and music under labels; the first match in load order wins.
class ResourceManager : public Manager
{
public:
    static ResourceManager& instance();
    ~ResourceManager() override;

    // Settles whether sound works (see isAudioAvailable()), so it is known once the engine has
    // started; 0.
    int start() override;
    // Destroys every sprite, so a label can be loaded again; sounds and music stay usable.
    void stop() override;

    // 0 when stored, else one of the SPRITE_* codes (logged, except a missing or unopenable file).
    int loadSprite(const std::string& path, const std::string& label);
    Sprite* findSprite(const std::string& label) const;
    int32_t getSpriteCount() const { return m_spriteCount; }

    // Decodes the whole file; 0 when stored, else AUDIO_STORE_FULL or AUDIO_FILE_UNREADABLE (both
    // logged). A failed load leaves its clip free for the next.
    int loadSound(const std::string& path, const std::string& label);
    sf::Sound* findSound(const std::string& label);
    int32_t getSoundCount() const { return m_soundCount; }

    // Opens the file for streaming; 0 when stored, else AUDIO_STORE_FULL or AUDIO_FILE_UNREADABLE
    // (both logged). Tracks live as long as the manager.
    int loadMusic(const std::string& path, const std::string& label);
    sf::Music* findMusic(const std::string& label);
    int32_t getMusicCount() const { return m_musicCount; }
    // Whether sound works: a device opened when the store was made, a context was made on it and
    // a source played on it at the pace of a real device. The first call after the store is made
    // (or the first load, or start()) waits for what is left of that watch.
    bool isAudioAvailable();

    // Pauses every sound and piece of music that is playing, for a pause of the whole game;
    // resumeAudio() goes on with exactly those, where they were. What was stopped or paused
    // already, and what starts during the pause, is left alone by both. A second pauseAudio()
    // before the resume pauses what has started since.
    void pauseAudio();
    void resumeAudio();
    // Stops every sound and piece of music, for the end of the game.
    void stopAudio();
    // Silences everything, what plays now and what starts later, without stopping anything;
    // unmuted, all is heard again where it has got to.
    void setMuted(bool muted);
    bool isMuted() const { return m_muted; }
    // The loudness of every piece of music and of every sound, 0 to 100 (clamped): for what is
    // loaded and what loads later. Muting silences both and leaves them as they are.
    void setMusicVolume(float volume);
    float getMusicVolume() const { return m_musicVolume; }
    void setEffectsVolume(float volume);
    float getEffectsVolume() const { return m_effectsVolume; }

    // The silence played to find out whether sound works, while it is watched.
    struct AudioProbe;

    // Has the store, when it is first made, leave the whole watch to settleAudio() so the rest
    // of the engine starts (the window opens) meanwhile, with standard error caught until then
    // and the audio libraries' lines left out of it. The caller reaches settleAudio() soon,
    // whatever happens: start() does.
    static void probeAlongsideStart();
    // Waits for the probe's verdict if it is still out and gives standard error back;
    // afterwards does nothing.
    void settleAudio();

private:
    ResourceManager();
    // Lets the probe go with its verdict; a device on which sound does not work stops mixing.
    void endProbe(bool works);
    // AUDIO_NO_DEVICE, logged the first time, when there is no device; else 0.
    int checkAudioDevice();

    // Made first and gone last: it holds while the clips are made and, where sound does not
    // work, while they are destroyed.
    AudioQuiet m_audioQuiet{true};
    std::array<std::unique_ptr<Sprite>, MAX_SPRITES> m_sprites;
    int32_t m_spriteCount = 0;
    std::array<SoundClip, MAX_SOUNDS> m_soundClips;
    int32_t m_soundCount = 0;
    std::array<std::unique_ptr<MusicTrack>, MAX_MUSIC> m_musicTracks;
    int32_t m_musicCount = 0;
    // Where sound does not work every sound call fails, and a playing stream floods standard
    // error with the failures, so nothing is loaded at all.
    bool m_audioAvailable = false;
    std::unique_ptr<AudioProbe> m_probe;               // while the verdict is out
    bool m_standardErrorCaught = false;                // while the watch goes on alongside the start
    std::streambuf* m_windowLibraryMessages = nullptr; // their own stream buffer, meanwhile
    bool m_noDeviceLogged = false;
    // Which clips and tracks pauseAudio() paused, for resumeAudio().
    std::array<bool, MAX_SOUNDS> m_soundPaused{};
    std::array<bool, MAX_MUSIC> m_musicPaused{};
    bool m_muted = false;
    float m_musicVolume = 100.0f;   // of 100
    float m_effectsVolume = 100.0f; // of 100
};

} // namespace zv
