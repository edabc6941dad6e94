// SPDX-License-Identifier: MIT
// Every kind of bad sprite file, through the real loader: what it returns, what it logs, and that
// the store and whatever wears a stored sprite go on working.
#include "Frame.h"
#include "Object.h"
#include "ResourceManager.h"
#include "RobustnessSupport.h"
#include "Sprite.h"
#include "WorldManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace
{

using zvtest::RobustnessTest;

// Drives the sprite loader with a table of malformed files, and with missing, odd and too many
// ones, checking result code, log and store together. In the main test each row is written to one
// path, loaded under the label "bad", judged by its log, worn by an object if it loaded, and
// followed by a good file. World and sprite store are singletons, so each round empties both
// before the next begins. Reading the log with takeLog also restarts it, which keeps one row's
// messages out of the next row's check.
struct SpriteCase
{
    const char* name;
    std::string content;
    std::set<int> results; // any of these is right
    std::string logged;    // besides the "Error while reading sprite file: PATH" line of a read error
};

std::string garbage()
{
    std::string bytes;
    for (int i = 0; i < 2048; ++i)
    {
        bytes.push_back(static_cast<char>(i * 7 % 256));
    }
    return bytes;
}

// A file is five header lines (frame count, width, height, slowdown, colour), then frame count
// times height body lines. In "1\n3\n2\n1\nred\nabc\n" one frame of two lines is promised; the
// final line feed leaves an empty second line, hence a length error with 0 found, while without it
// the body counts as one line short. The string with a NUL is built with an explicit length, as a
// plain literal would end at the NUL. Negative width and height each accept two results.
const std::vector<SpriteCase>& spriteCases()
{
    static const std::vector<SpriteCase> cases = {
        {"empty file", "", {zv::SPRITE_HEADER_INCOMPLETE}, "Header is incomplete or body is missing\n"},
        {"header cut after two lines", "1\n3\n", {zv::SPRITE_HEADER_INCOMPLETE}, "Header is incomplete"},
        {"header without its final line feed",
         "1\n1\n1\n1\nred",
         {zv::SPRITE_HEADER_INCOMPLETE},
         "Header is incomplete"},
        {"body one line short, with a final line feed",
         "1\n3\n2\n1\nred\nabc\n",
         {zv::SPRITE_LINE_LENGTH},
         "Body line 1: \"\"\nExpected 3 total characters in line, found 0 instead\n"},
        {"body one line short, without a final line feed",
         "1\n3\n2\n1\nred\nabc",
         {zv::SPRITE_BODY_SHORT},
         "Expected 2 total lines in body, found 1 instead\n"},
        {"body line longer than the width",
         "1\n3\n1\n1\nred\n" + std::string(5000, '#') + "\n",
         {zv::SPRITE_LINE_LENGTH},
         // Quoted by its first 80 characters only: a sprite's one huge line once filled the log.
         "Body line 0: \"" + std::string(80, '#') + "...\"\nExpected 3 total characters in line, found 5000 instead\n"},
        {"CR LF line ends", "2\r\n3\r\n1\r\n4\r\ngreen\r\nabc\r\ndef\r\n", {zv::SPRITE_LOADED}, ""},
        {"last body line without a line feed", "1\n3\n1\n1\nred\nabc", {zv::SPRITE_LOADED}, ""},
        {"NUL bytes in a body line", std::string("1\n3\n1\n1\nred\na\0b\n", 17), {zv::SPRITE_LOADED}, ""},
        {"binary garbage", garbage(), {zv::SPRITE_BAD_NUMBER}, "Header line 1: "},
        {"frame count a word", "two\n3\n1\n1\nred\nabc\nabc\n", {zv::SPRITE_BAD_NUMBER}, "Header line 1: \"two\""},
        {"number followed by a word", "1 frame\n3 wide\n1\n1\nred\nabc\n", {zv::SPRITE_LOADED}, ""},
        {"frame count over the cap", "4097\n1\n0\n1\nred\n", {zv::SPRITE_BAD_NUMBER}, "Header line 1: \"4097\""},
        {"frame count beyond 32 bits", "99999999999\n1\n1\n1\nred\nx\n", {zv::SPRITE_BAD_NUMBER}, "Header line 1: "},
        {"width beyond 32 bits", "1\n2147483648\n1\n1\nred\nx\n", {zv::SPRITE_BAD_NUMBER}, "Header line 2: "},
        {"slowdown beyond 32 bits", "1\n1\n1\n-2147483649\nred\nx\n", {zv::SPRITE_BAD_NUMBER}, "Header line 4: "},
        {"negative frame count", "-1\n3\n1\n1\nred\n", {zv::SPRITE_BAD_NUMBER}, "Header line 1: \"-1\""},
        {"negative width", "1\n-3\n1\n1\nred\nabc\n", {zv::SPRITE_LINE_LENGTH, zv::SPRITE_BAD_NUMBER}, ""},
        {"negative height", "1\n3\n-1\n1\nred\nabc\n", {zv::SPRITE_LOADED, zv::SPRITE_BAD_NUMBER}, ""},
        {"zero frames", "0\n3\n1\n1\nred\n", {zv::SPRITE_LOADED}, ""},
        {"zero width and height", "2\n0\n0\n1\nred\n", {zv::SPRITE_LOADED}, ""},
        {"zero slowdown", "2\n1\n1\n0\nred\na\nb\n", {zv::SPRITE_LOADED}, ""},
        {"negative slowdown", "2\n1\n1\n-5\nred\na\nb\n", {zv::SPRITE_LOADED}, ""},
        {"largest slowdown", "2\n1\n1\n2147483647\nred\na\nb\n", {zv::SPRITE_LOADED}, ""},
        {"unknown colour", "1\n1\n1\n1\nRed \nx\n", {zv::SPRITE_LOADED}, ""},
    };
    return cases;
}

// Worn by an object, animated and drawn as the game would for 300 steps.
void wearAndAnimate(const zv::Sprite& sprite)
{
    zv::Object* object = new zv::Object();
    // The middle of the 80 by 24 screen that the world fixture sets up.
    object->setPosition(zv::Vector(40.0f, 12.0f));
    // The sprite is found by label, so the caller must have loaded it as "bad". A failed ASSERT
    // leaves only this function; the caller's loop goes on and still empties the world and the
    // store.
    ASSERT_EQ(object->setSprite("bad"), 0);
    for (int32_t i = 0; i < 300; ++i)
    {
        zvtest::playSteps(1);
        object->draw();
        const int32_t index = object->getFrameIndex();
        // Index 0 is allowed by itself because a sprite of zero frames has no index below its
        // frame count. With two frames, 0 and 1 pass.
        ASSERT_TRUE(index == 0 || (index > 0 && index < sprite.getFrameCount())) << "frame index " << index;
    }
    const zv::Frame& frame = sprite.getFrame(object->getFrameIndex());
    // Negative sizes count as zero, and the product is taken in 64 bits so that large sizes cannot
    // overflow it. A 3 by 1 frame must hold 3 characters; a sprite without frames must still hand
    // out a frame, with none.
    const int64_t cells = std::max(0, frame.getWidth()) * static_cast<int64_t>(std::max(0, frame.getHeight()));
    EXPECT_EQ(static_cast<int64_t>(frame.getCharacters().size()), sprite.getFrameCount() > 0 ? cells : 0);
}

TEST_F(RobustnessTest, BadSpriteFilesAreRefusedOrLoadSafely)
{
    zv::ResourceManager& resources = zv::ResourceManager::instance();
    const std::string path = zvtest::temporaryPath("bad-sprite.txt");
    const std::string good = zvtest::temporaryPath("good-sprite.txt");
    zvtest::writeFile(good, "1\n1\n1\n1\nred\nx\n");
    for (const SpriteCase& row : spriteCases())
    {
        SCOPED_TRACE(row.name);
        zvtest::writeFile(path, row.content);
        const int result = resources.loadSprite(path, "bad");
        EXPECT_EQ(row.results.count(result), 1u) << "result " << result;
        const std::string logged = takeLog();
        // Leans on the numeric order of the result codes: those at or below this one are taken as
        // read errors, which must log the path first, and any other result must log nothing.
        // Renumbering the codes would change what is checked here.
        if (result <= zv::SPRITE_HEADER_INCOMPLETE)
        {
            // Searching backwards from position 0 can match only at the very start, so this tests
            // for a prefix.
            EXPECT_EQ(logged.rfind("Error while reading sprite file: " + path + "\n", 0), 0u) << logged;
        }
        else
        {
            EXPECT_EQ(logged, "");
        }
        // An empty expected text is found at position 0, so rows without one pass here and rely on
        // the checks above.
        EXPECT_NE(logged.find(row.logged), std::string::npos) << logged;

        const zv::Sprite* sprite = resources.findSprite("bad");
        EXPECT_EQ(sprite != nullptr, result == zv::SPRITE_LOADED);
        if (sprite != nullptr)
        {
            wearAndAnimate(*sprite);
        }
        // The game goes on: the next file loads.
        EXPECT_EQ(resources.loadSprite(good, "good"), zv::SPRITE_LOADED);
        // A refused file must leave nothing behind: the good sprite is then alone in the store.
        EXPECT_EQ(resources.getSpriteCount(), sprite != nullptr ? 2 : 1);
        // The object from wearAndAnimate may still wear the sprite, so the world is emptied before
        // the sprites go.
        zv::WorldManager::instance().stop();
        resources.stop();
    }
    std::remove(path.c_str());
    std::remove(good.c_str());
}

TEST_F(RobustnessTest, SpriteFilesWithOddLineEndsKeepTheirCharacters)
{
    struct Case
    {
        const char* name;
        std::string content;
        std::vector<std::string> frames;
        zv::Colour colour;
    };
    // The carriage returns must not end up in the frames, while a NUL must stay: "a\0b" is three
    // characters, filling the width of 3. "red " with its space is not taken for red and gives
    // Undefined.
    const Case cases[] = {
        {"CR LF", "2\r\n3\r\n1\r\n4\r\ngreen\r\nabc\r\ndef\r\n", {"abc", "def"}, zv::Colour::Green},
        {"no final line feed", "1\n3\n1\n1\ncyan\nabc", {"abc"}, zv::Colour::Cyan},
        {"NUL bytes", std::string("1\n3\n1\n1\nred\na\0b\n", 17), {std::string("a\0b", 3)}, zv::Colour::Red},
        {"colour with a trailing space", "1\n1\n1\n1\nred \nx\n", {"x"}, zv::Colour::Undefined},
    };
    zv::ResourceManager& resources = zv::ResourceManager::instance();
    const std::string path = zvtest::temporaryPath("odd-sprite.txt");
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.name);
        zvtest::writeFile(path, row.content);
        // ASSERT rather than EXPECT, as the sprite is dereferenced just below; the frame count is
        // asserted likewise before frames are fetched by index.
        ASSERT_EQ(resources.loadSprite(path, "odd"), zv::SPRITE_LOADED);
        const zv::Sprite* sprite = resources.findSprite("odd");
        ASSERT_EQ(sprite->getFrameCount(), static_cast<int32_t>(row.frames.size()));
        for (size_t i = 0; i < row.frames.size(); ++i)
        {
            EXPECT_EQ(sprite->getFrame(static_cast<int32_t>(i)).getCharacters(), row.frames[i]);
        }
        EXPECT_EQ(sprite->getColour(), row.colour);
        resources.stop();
    }
    std::remove(path.c_str());
}

TEST_F(RobustnessTest, MissingSpriteFileIsRefusedWithoutALogLine)
{
    zv::ResourceManager& resources = zv::ResourceManager::instance();
    // temporaryPath only builds the name, so no such file exists.
    EXPECT_EQ(resources.loadSprite(zvtest::temporaryPath("no-such-sprite.txt"), "missing"), zv::SPRITE_FILE_UNREADABLE);
    EXPECT_EQ(resources.findSprite("missing"), nullptr);
    EXPECT_EQ(takeLog(), "");
}

// A folder, a FIFO, a device or a file past the cap in place of a sprite file: refused unread,
// at once (a FIFO used to hang the game), and logged naming the file.
TEST_F(RobustnessTest, FolderInPlaceOfASpriteFileIsRefusedAndLogged)
{
    zv::ResourceManager& resources = zv::ResourceManager::instance();
    const std::string path = zvtest::temporaryPath("odd-sprite.txt");
    for (const zvtest::OddFileCase& odd : zvtest::oddFiles())
    {
        SCOPED_TRACE(odd.name);
        ASSERT_TRUE(zvtest::makeOddFile(odd.kind, path));
        // These two are regular files, refused for their size: 1,073,741,824 and 2,097,152 bytes
        // against a cap of 1,048,576. The link to /dev/zero is judged by the device it leads to,
        // not as a link.
        const bool large = odd.kind == zvtest::OddFile::HugeSparse || odd.kind == zvtest::OddFile::LineFeeds;
        EXPECT_EQ(resources.loadSprite(path, "odd"), large ? zv::SPRITE_FILE_TOO_LARGE : zv::SPRITE_NOT_A_FILE);
        EXPECT_EQ(resources.findSprite("odd"), nullptr);
        // The whole log is compared, so one load may leave exactly these two lines.
        EXPECT_EQ(takeLog(), "Error while reading sprite file: " + path + "\n" +
                                 (large ? "Larger than 1048576 bytes\n" : "Not a regular file\n"));
    }
    std::remove(path.c_str());
    // The next sprite loads as ever.
    zvtest::writeFile(path, "1\n1\n1\n1\nred\nx\n");
    EXPECT_EQ(resources.loadSprite(path, "odd"), zv::SPRITE_LOADED);
}

TEST_F(RobustnessTest, The501stSpriteIsRefused)
{
    zv::ResourceManager& resources = zv::ResourceManager::instance();
    const std::string path = zvtest::temporaryPath("tiny-sprite.txt");
    zvtest::writeFile(path, "1\n1\n1\n1\nred\nx\n");
    for (int32_t i = 0; i < zv::MAX_SPRITES; ++i)
    {
        // One file serves for all, under the labels sprite0, sprite1 and so on; only the number of
        // stored sprites grows.
        ASSERT_EQ(resources.loadSprite(path, "sprite" + std::to_string(i)), zv::SPRITE_LOADED);
    }
    EXPECT_EQ(resources.loadSprite(path, "one too many"), zv::SPRITE_STORE_FULL);
    EXPECT_EQ(resources.getSpriteCount(), zv::MAX_SPRITES);
    EXPECT_EQ(resources.findSprite("one too many"), nullptr);
    EXPECT_NE(resources.findSprite("sprite499"), nullptr);
    // An exact match also shows that none of the successful loads logged anything. This message
    // names no file and ends without a line feed.
    EXPECT_EQ(takeLog(), "Sprite resource is full");
    resources.stop();
    std::remove(path.c_str());
}

} // namespace
