// SPDX-License-Identifier: MIT
// Synthesises the game's music and sound effects into 16-bit mono WAV files. Everything comes from
// fixed scores and a fixed-seed noise generator, so every run writes the same bytes.
//
// Usage: zorvane-synth ASSET_FOLDER   (writes music/*.wav and sounds/*.wav below it)

#include "CommandLineParser.h"
#include "Songs.h"
#include "SoundEffects.h"
#include "WavFile.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

using namespace synth;

int main(int argc, char** argv)
{
    std::string assetFolder;
    CLI::App app("Synthesises the game's music and sound effects into ASSET_FOLDER/music and\n"
                 "ASSET_FOLDER/sounds as 16-bit mono WAV files; every run writes the same bytes.",
                 "zorvane-synth");
    // Required, but checked after the parse, so that an unknown option is what gets named.
    app.add_option("ASSET_FOLDER", assetFolder, "The folder to write music/ and sounds/ below (required)");
    // It answers before any file is touched.
    const int commandLine = zv::parseCommandLine(app, argc, argv);
    if (commandLine != zv::COMMAND_LINE_ACCEPTED)
    {
        return commandLine;
    }
    if (assetFolder.empty())
    {
        return zv::reportBadUsage(app.get_name(), "ASSET_FOLDER is required");
    }
    const std::filesystem::path root = assetFolder;
    for (const char* folder : {"music", "sounds"})
    {
        std::error_code error;
        std::filesystem::create_directories(root / folder, error);
        if (error)
        {
            std::fprintf(stderr, "zorvane-synth: cannot create %s: %s\n", (root / folder).string().c_str(),
                         error.message().c_str());
            return 1;
        }
    }
    struct Output
    {
        const char* file;
        bool (*make)(Buffer&);
    };
    const Output outputs[] = {
        {"music/title.wav", makeTitle}, {"music/ingame.wav", makeIngame},  {"sounds/step.wav", makeStep},
        {"sounds/door.wav", makeDoor},  {"sounds/caught.wav", makeCaught},
    };
    for (const Output& output : outputs)
    {
        Buffer buffer;
        if (!output.make(buffer))
            return 1;
        const std::filesystem::path path = root / output.file;
        if (!writeWav(path, buffer))
        {
            std::fprintf(stderr, "zorvane-synth: cannot write %s\n", path.string().c_str());
            return 1;
        }
        std::printf("%s: %.2f s\n", path.string().c_str(), seconds(buffer.size()));
    }
    return 0;
}
