// SPDX-License-Identifier: MIT
#include "LevelPack.h"

#include "LogManager.h"
#include "ParTimes.h"
#include "Recording.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{

// Two levels whose lines look like the pack's own keywords, so a reader that looked for fences
// inside a section would cut it short.
LevelPack samplePack()
{
    LevelPack pack;
    pack.setName("Night Shift");
    pack.setAuthor("A. Author");
    pack.setVersion("1.2");
    PackLevel first;
    first.name = "The Hall";
    first.par = 120;
    first.layout = {"##########", "#        #", "level Fake", "layout 3", "##########"};
    first.entities = {"# a comment", "player", "3 1", "", "goal", "8 1", ""}; // ends with a line feed
    Recording run;
    run.setLevelName(first.name);
    // The hash covers the layout and entities, so both must be filled in before this line. Lines
    // changed afterwards would leave the recording pointing at a different level.
    run.setLevelSha256(first.sha256());
    // Sixty steps: right held during the first 30, no keys during the other 30.
    for (int i = 0; i < 60; ++i)
    {
        run.addStep(i < 30 ? MOVE_RIGHT : 0);
    }
    run.addDigest(50, 0x1234abcdULL);
    first.recording = zvtest::linesOf(run.toText());
    first.recording.pop_back(); // the empty line after the text's last line feed
    PackLevel second;
    second.name = "Back Door";
    // This level has no par and no recording, so the pack covers both the optional parts being
    // there and being absent.
    second.layout = {"#####", "#   #", "#####"};
    // The last line looks like the start of another section, at the very end of the pack. It must
    // come back as plain text because the section's count of lines includes it.
    second.entities = {"player", "1 1", "", "goal", "3 1", "entities 2"};
    pack.getLevels() = {first, second};
    return pack;
}

// The log writes to a temporary file for the length of a test. The path is set before start(). If
// the start fails, the ASSERT skips the test's body, while TearDown() still runs.
class LevelPackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        zv::LogManager& log = zv::LogManager::instance();
        log.setPath(zvtest::temporaryPath("pack.log"));
        ASSERT_EQ(log.start(), 0);
    }
    void TearDown() override { zv::LogManager::instance().stop(); }
};

// Written, read back and unpacked: every field survives, and the unpacked files hash to what the
// pack says, so a recording made on the unpacked level names the pack level.
TEST_F(LevelPackTest, RoundTripsAndUnpacksToTheSameBytes)
{
    const LevelPack pack = samplePack();
    const std::string path = zvtest::temporaryPath("night.zvpack");
    std::string error;
    ASSERT_EQ(pack.write(path, error), 0) << error;
    LevelPack read;
    ASSERT_EQ(LevelPack::read(path, read, error), 0) << error;
    EXPECT_EQ(read.getName(), "Night Shift");
    EXPECT_EQ(read.getAuthor(), "A. Author");
    EXPECT_EQ(read.getVersion(), "1.2");
    ASSERT_EQ(read.getLevels().size(), 2u);
    // Fields are compared one by one so that a failure names the level and the part that was lost.
    for (size_t n = 0; n < 2; ++n)
    {
        SCOPED_TRACE(n);
        const PackLevel& want = pack.getLevels()[n];
        const PackLevel& got = read.getLevels()[n];
        EXPECT_EQ(got.name, want.name);
        EXPECT_EQ(got.par, want.par);
        EXPECT_EQ(got.layout, want.layout);
        EXPECT_EQ(got.entities, want.entities);
        EXPECT_EQ(got.recording, want.recording);
    }
    // Lines in the file: 1 magic, 2-4 fields, 5 blank, 6 level, 7 par, 8 "layout 5", 9 first row.
    EXPECT_EQ(read.getLevels()[0].line, 6);
    EXPECT_EQ(read.getLevels()[0].layoutLine, 9);
    EXPECT_EQ(read.getLevels()[0].entitiesLine, 15);
    // Writing what was read must give the same text again, so nothing is reordered or reformatted
    // on the way.
    EXPECT_EQ(read.toText(), pack.toText());

    const std::string folder = zvtest::temporaryPath("night-unpacked");
    // Files left by an earlier run would hide an unpack that writes too little, and an old
    // level1.zvrec would fail the check that none exists.
    std::filesystem::remove_all(folder);
    ASSERT_EQ(read.unpack(folder, error), 0) << error;
    // No line feed follows the last name, since Level would count it as one more, nameless level.
    // The same holds for the layout below, where it would add an empty row.
    EXPECT_EQ(zvtest::readFile(folder + "/names.txt"), "The Hall\nBack Door");
    EXPECT_EQ(zvtest::readFile(folder + "/level0-layout.txt"),
              "##########\n#        #\nlevel Fake\nlayout 3\n##########");
    for (size_t n = 0; n < 2; ++n)
    {
        const std::string prefix = folder + "/level" + std::to_string(n);
        // The hash is taken from the unpacked files here and from the pack's lines on the other
        // side, so even a line feed too many would make them differ.
        EXPECT_EQ(Recording::levelSha256(prefix + "-layout.txt", prefix + "-entities.txt"),
                  read.getLevels()[n].sha256());
    }
    // The empty last entry in the sample's entities becomes the final line feed, as lines are
    // joined with line feeds between them.
    EXPECT_EQ(zvtest::readFile(folder + "/level0-entities.txt"), "# a comment\nplayer\n3 1\n\ngoal\n8 1\n");
    Recording run;
    ASSERT_EQ(Recording::read(folder + "/level0.zvrec", run, error), 0) << error;
    EXPECT_EQ(run.getLevelSha256(), read.getLevels()[0].sha256());
    EXPECT_FALSE(std::filesystem::exists(folder + "/level1.zvrec"));
    ParTimes pars;
    ASSERT_EQ(pars.read(folder + "/par.txt"), 0);
    EXPECT_EQ(pars.getPar(0), 120);
    // The second level has no par line, and the file of par times must say so too instead of
    // giving it a number or moving the first level's.
    EXPECT_EQ(pars.getPar(1), NO_PAR);
}

// A pack saved on another system: carriage returns go, comments and blanks between sections
// are skipped, and the level's bytes are the same as from a line-feed file.
TEST_F(LevelPackTest, ReadsCarriageReturnsAndComments)
{
    LevelPack pack;
    std::string error;
    // Comments stand in the head and between a level's name and its layout, and a blank line parts
    // the two sections. None of them may end up in a section.
    ASSERT_EQ(LevelPack::parse("zorvane-pack 1\r\n# made by hand\r\nname P\r\nauthor Q\r\nversion 3\r\n\r\n"
                               "level One\r\n# the map\r\nlayout 1\r\n###\r\n\r\nentities 2\r\nplayer\r\n1 0\r\n",
                               "p.zvpack", pack, error),
              0)
        << error;
    ASSERT_EQ(pack.getLevels().size(), 1u);
    // The row "###\r\n" becomes "###": neither the carriage return nor the line's own end belongs
    // to the bytes, otherwise the level's hash would depend on the system that saved it.
    EXPECT_EQ(pack.getLevels()[0].layoutBytes(), "###");
    EXPECT_EQ(pack.getLevels()[0].entitiesBytes(), "player\n1 0");
}

TEST_F(LevelPackTest, BadPacksNameTheirLine)
{
    const std::string head = "zorvane-pack 1\nname P\nauthor Q\nversion 1\n";
    const std::string level = "level One\nlayout 1\n###\nentities 2\nplayer\n1 0\n";
    // After head and level its first line is 11, so "bogus line" is 14. The error must give the
    // line in the pack and not the one within the recording.
    const std::string badRecording = "recording 3\nzorvane-recording 1\ngame 1\nbogus line\n";
    // Each text breaks one rule and is otherwise well formed up to that point. The case with a
    // zero byte gives its length, 11, because a string made from the bare literal would end at the
    // zero.
    const struct
    {
        const char* what;
        std::string text;
        std::string error;
    } cases[] = {
        {"empty", "", "p.zvpack: empty, not a level pack"},
        {"another file", "hello\n", "p.zvpack:1: not a level pack"},
        {"a later format", "zorvane-pack 2\n", "p.zvpack:1: format version not known here"},
        {"no author", "zorvane-pack 1\nname P\nversion 1\n" + level, "p.zvpack: no \"author\" line"},
        {"no level", head, "p.zvpack: no level"},
        {"second name", head + "name R\n" + level, "p.zvpack:5: a second \"name\" line"},
        {"field among levels", head + level + "author R\n", "p.zvpack:11: \"author R\" is not a line of a level"},
        {"unknown line", head + "colour red\n" + level, "p.zvpack:5: \"colour red\" is not a line"},
        {"no layout", head + "level One\nentities 1\nplayer\n", "p.zvpack:5: level \"One\" has no \"layout\""},
        {"no entities", head + "level One\nlayout 1\n#\n", "p.zvpack:5: level \"One\" has no \"entities\""},
        {"nameless level", head + "level\n", "p.zvpack:5: \"level\" needs a name"},
        {"section past the end", head + "level One\nlayout 5\n###\n", "p.zvpack:6: the section of 5 lines runs past"},
        {"section without count", head + "level One\nlayout\n", "p.zvpack:6: a section needs its number of lines"},
        {"zero lines", head + "level One\nlayout 0\n", "p.zvpack:6: a section needs its number of lines"},
        {"two layouts", head + level + "layout 1\n#\n", "p.zvpack:11: a second \"layout\" section"},
        {"bad par", head + "level One\npar 0\n", "p.zvpack:6: \"par\" needs a number of steps"},
        {"two pars", head + "level One\npar 5\npar 6\n", "p.zvpack:7: a second \"par\" line"},
        {"bad recording", head + level + badRecording, "p.zvpack:14: recording of level \"One\": \"bogus\""},
        {"zero byte", head + std::string("level O\0ne\n", 11), "p.zvpack: holds a zero byte"},
        {"control character", "zorvane-pack 1\nname P\x1bQ\n", "p.zvpack:2: \"name\" needs a text"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        LevelPack pack;
        // A failed parse must leave the caller's pack as it was, even when the error comes after a
        // valid head or level. This name would be overwritten by "P" otherwise.
        pack.setName("untouched");
        std::string error;
        EXPECT_EQ(LevelPack::parse(c.text, "p.zvpack", pack, error), -1);
        // rfind() with position 0 tests for a prefix, so the table holds the start of the message
        // and its wording may go on.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        EXPECT_EQ(pack.getName(), "untouched");
    }
}

TEST_F(LevelPackTest, TooManyLevelsAndTooLargeFilesAreRefused)
{
    std::string text = "zorvane-pack 1\nname P\nauthor Q\nversion 1\n";
    // The loop includes MAX_LEVELS itself and so writes one level too many, 201 for a limit of
    // 200.
    for (int32_t n = 0; n <= LevelPack::MAX_LEVELS; ++n)
    {
        text += "level L\nlayout 1\n#\nentities 1\nplayer\n";
    }
    LevelPack pack;
    std::string error;
    EXPECT_EQ(LevelPack::parse(text, "p", pack, error), -1);
    EXPECT_NE(error.find("more than 200 levels"), std::string::npos) << error;

    const std::string path = zvtest::temporaryPath("huge.zvpack");
    // One byte over the limit. The message about the size shows that the file is refused for that,
    // and not as a text that is no pack.
    zvtest::writeFile(path, std::string(static_cast<size_t>(LevelPack::MAX_BYTES) + 1, '#'));
    EXPECT_EQ(LevelPack::read(path, pack, error), -1);
    EXPECT_NE(error.find("larger than"), std::string::npos) << error;
    // A file that does not exist gets its own message, so it cannot be taken for a bad or an
    // oversized pack.
    EXPECT_EQ(LevelPack::read(zvtest::temporaryPath("no-such.zvpack"), pack, error), -1);
    EXPECT_NE(error.find("cannot be read"), std::string::npos) << error;
}

// The folder a pack's saved files go in comes from its name, which anyone may write: nothing in
// it may lead out of the folder it is made in.
TEST_F(LevelPackTest, FolderNameStaysInItsFolder)
{
    // Letters become lower case, a run of other characters becomes one dash, and dashes at the
    // ends go: "../../etc/passwd" gives "etc-passwd". The accented letters of "Été 2" count as
    // other characters, which leaves "t-2". A name with nothing left, such as "..", falls back to
    // "pack".
    const struct
    {
        const char* name;
        const char* folder;
    } cases[] = {
        {"Night Shift!", "night-shift"},
        {"../../etc/passwd", "etc-passwd"},
        {"..", "pack"},
        {"/root", "root"},
        {"Été 2", "t-2"},
        {"a  --  b", "a-b"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        LevelPack pack;
        pack.setName(c.name);
        EXPECT_EQ(pack.folderName(), c.folder);
    }
    LevelPack pack;
    pack.setName(std::string(300, 'x'));
    // A name of 300 letters is cut to the limit, since file systems refuse folder names that are
    // too long.
    EXPECT_EQ(pack.folderName().size(), LevelPack::MAX_FOLDER_CHARS);
}

} // namespace
