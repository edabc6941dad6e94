// SPDX-License-Identifier: MIT
#include "Recording.h"

#include "Platform.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// 64 digits and all lower case: parsing refuses another length and lowers upper case, so an
// upper-case value here would not compare equal once written and read back.
const std::string SHA = "3f5a0c1d2e3f405162738495a6b7c8d9eaf00112233445566778899aabbccdde";

// A run of every kind of step: a wait, single keys, slants, opposite keys held together.
Recording sampleRun()
{
    Recording run;
    run.setGameVersion("1.2.0");
    // The double space and the one at the end are part of the name: they show that writing and
    // reading neither trim nor squeeze it.
    run.setLevelName("The Loading  Bay ");
    run.setLevelSha256(SHA);
    run.setEnd(RunEnd::Caught);
    const uint8_t kinds[] = {0, MOVE_RIGHT, MOVE_RIGHT | MOVE_DOWN, MOVE_LEFT | MOVE_UP, MOVE_ALL, MOVE_UP};
    for (int32_t step = 0; step < 130; ++step)
    {
        // Each kind lasts seven steps, so 130 steps make 19 stretches, the last a wait of only 4
        // steps (126 to 129, as 18 % 6 is 0). That is enough stretches to make toText wrap the
        // moves, which a later test relies on.
        run.addStep(kinds[(step / 7) % std::size(kinds)]);
    }
    // Digests go in by rising step and within the 130 steps, as the parser refuses them otherwise.
    // One value needs its leading zero written and the other has its top bit set, so a lost digit
    // or a signed conversion would show.
    run.addDigest(50, 0x0123456789abcdefull);
    run.addDigest(100, 0xfedcba9876543210ull);
    return run;
}

// Compares through the getters, so it serves both a run read back and one that a refused parse
// must leave alone. The size check is an ASSERT since the loop indexes both lists; it leaves this
// helper only, and the calling test goes on.
void expectSameRun(const Recording& read, const Recording& written)
{
    EXPECT_EQ(read.getGameVersion(), written.getGameVersion());
    EXPECT_EQ(read.getLevelName(), written.getLevelName());
    EXPECT_EQ(read.getLevelSha256(), written.getLevelSha256());
    EXPECT_EQ(read.getEnd(), written.getEnd());
    EXPECT_EQ(read.getMoves(), written.getMoves());
    ASSERT_EQ(read.getDigests().size(), written.getDigests().size());
    for (size_t d = 0; d < read.getDigests().size(); ++d)
    {
        EXPECT_EQ(read.getDigests()[d].step, written.getDigests()[d].step);
        EXPECT_EQ(read.getDigests()[d].value, written.getDigests()[d].value);
    }
}

TEST(Recording, WritesTheFormatLineByLine)
{
    Recording run;
    run.setGameVersion("0.2.0");
    run.setLevelName("Triangle");
    run.setLevelSha256(SHA);
    for (int32_t step = 0; step < 75; ++step)
    {
        // Steps 0 to 4 wait (5), 5 to 59 go right and down (55) and 60 to 74 go left and up (15),
        // which are the counts in the moves line below.
        run.addStep(step < 5 ? 0 : (step < 60 ? MOVE_RIGHT | MOVE_DOWN : MOVE_LEFT | MOVE_UP));
    }
    run.addDigest(50, 0xabcull);
    // The end was never set, so "end won" is what a new Recording starts with. The digest is
    // padded with zeros to 16 digits, as the parser refuses a shorter one.
    EXPECT_EQ(run.toText(), "zorvane-recording 1\n"
                            "game 0.2.0\n"
                            "level Triangle\n"
                            "sha256 " +
                                SHA +
                                "\n"
                                "steps 75\n"
                                "end won\n"
                                "moves wait x5, D+S x55, A+W x15\n"
                                "digest 50 0000000000000abc\n");
}

// Through the file and back, every end word, and a run long enough to wrap its moves.
TEST(Recording, ComesBackFromItsFileAsWritten)
{
    const RunEnd ends[] = {RunEnd::Won, RunEnd::Caught, RunEnd::GaveUp, RunEnd::Restarted, RunEnd::Left};
    const std::string path = zvtest::temporaryPath("run.zvrec");
    for (const RunEnd end : ends)
    {
        SCOPED_TRACE(runEndName(end));
        Recording written = sampleRun();
        written.setEnd(end);
        std::string error;
        ASSERT_EQ(written.write(path, error), 0) << error;
        Recording read;
        ASSERT_EQ(Recording::read(path, read, error), 0) << error;
        expectSameRun(read, written);
        EXPECT_EQ(read.toText(), written.toText());
    }
    // Over a dozen stretches: the moves go on over more lines, which the reader joins.
    const std::string text = sampleRun().toText();
    EXPECT_NE(text.find("moves", text.find("moves") + 1), std::string::npos) << text;

    // An empty run: nothing moved before the run was left.
    Recording empty;
    empty.setLevelSha256(SHA);
    empty.setEnd(RunEnd::Left);
    Recording read;
    std::string error;
    ASSERT_EQ(Recording::parse(empty.toText(), "empty", read, error), 0) << error;
    EXPECT_EQ(read.getSteps(), 0);
    EXPECT_EQ(read.getEnd(), RunEnd::Left);
}

// What people write by hand: comments, blank lines, a carriage return on each line, fields in
// another order, stretches split over lines, upper-case hex.
TEST(Recording, ReadsAHandWrittenFile)
{
    // The stretches come to 3 + 2 + 1 + 4 + 2 = 12, as the steps line says although it stands
    // after them, and the digest's step 10 lies within the run. Changing one of these numbers can
    // mean changing the others.
    const std::string text = "zorvane-recording 1\r\n"
                             "# made by hand\r\n"
                             "\r\n"
                             "end gave-up\r\n"
                             "sha256 " +
                             std::string(64, 'A') +
                             "\r\n"
                             "game 9.9\r\n"
                             "level  Two clocks\r\n"
                             "moves D x3,S x2\r\n"
                             "   moves   D+W x1 ,  wait x4\r\n"
                             "moves W+D x2\r\n"
                             "steps 12\r\n"
                             "digest 10 00000000000000FF\r\n";
    Recording run;
    std::string error;
    ASSERT_EQ(Recording::parse(text, "hand.zvrec", run, error), 0) << error;
    EXPECT_EQ(run.getEnd(), RunEnd::GaveUp);
    EXPECT_EQ(run.getLevelSha256(), std::string(64, 'a'));
    // One space after the word "level" separates it from the name; the second belongs to the name.
    EXPECT_EQ(run.getLevelName(), " Two clocks");
    const std::vector<uint8_t> moves = {
        MOVE_RIGHT, MOVE_RIGHT, MOVE_RIGHT,           MOVE_DOWN,           MOVE_DOWN, MOVE_RIGHT | MOVE_UP, 0, 0,
        0,          0,          MOVE_RIGHT | MOVE_UP, MOVE_RIGHT | MOVE_UP};
    EXPECT_EQ(run.getMoves(), moves);
    // D+W and W+D are the same keys, so both come out as "D+W"; the two stretches stay apart
    // because the wait lies between them.
    EXPECT_EQ(Recording::describeStretches(run.getStretches()), "D x3, S x2, D+W x1, wait x4, D+W x2");
    uint64_t digest = 0;
    ASSERT_TRUE(run.findDigest(10, digest));
    EXPECT_EQ(digest, 0xffull);
    EXPECT_FALSE(run.findDigest(50, digest));
}

// Each bad file is refused with its name, the line at fault and what is wrong, and leaves the
// recording it was read into as it was.
TEST(Recording, RefusesABadFileNamingTheLine)
{
    const std::string head = "zorvane-recording 1\ngame 1\nlevel L\nsha256 " + SHA + "\n";
    struct Case
    {
        const char* what;
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {"wrong magic", "zorvane-progress 1\n",
         "bad:1: not a recording: the first line must be \"zorvane-recording 1\""},
        {"comment before the version", "# hi\nzorvane-recording 1\n", "bad:1: not a recording"},
        {"empty file", "", "bad:1: not a recording"},
        {"a later version", "zorvane-recording 2\n",
         "bad:1: recording format version \"2\" is not known: this game reads version 1"},
        {"no version", "zorvane-recording\n", "bad:1: recording format version \"\" is not known"},
        {"unknown end", head + "steps 0\nend won-ish\n",
         "bad:6: \"end won-ish\" is not one of won, caught, gave-up, restarted, left"},
        {"unknown line", head + "speed 3\n", "bad:5: \"speed\" is not a recording's line"},
        {"second field", head + "level M\n", "bad:5: a second \"level\" line (the first is line 3)"},
        {"missing field", head + "steps 0\n", "bad: no \"end\" line"},
        {"short sha256", "zorvane-recording 1\nsha256 abc\n", "bad:2: \"sha256\" must be 64 hexadecimal digits"},
        {"steps not a number", head + "steps 3.5\n", "bad:5: \"steps\" must be a number from 0 to 180000"},
        {"steps over the cap", head + "steps 180001\n", "bad:5: \"steps\" must be a number from 0 to 180000"},
        {"steps and moves differ", head + "end won\nsteps 12\nmoves D x5, S x6\n",
         "bad:6: \"steps 12\", but the moves come to 11 steps"},
        {"unknown key", head + "moves D x5, Q x2\n", "bad:5: \"Q x2\" is not a stretch of moves"},
        {"lower-case key", head + "moves d x5\n", "bad:5: \"d x5\" is not a stretch of moves"},
        {"key twice", head + "moves D+D x5\n", "bad:5: \"D+D x5\" is not a stretch of moves"},
        {"dangling plus", head + "moves D+ x5\n", "bad:5: \"D+ x5\" is not a stretch of moves"},
        {"no count", head + "moves D\n", "bad:5: \"D\" is not a stretch of moves"},
        {"zero count", head + "moves D x0\n", "bad:5: \"D x0\" is not a stretch of moves"},
        {"signed count", head + "moves D x-3\n", "bad:5: \"D x-3\" is not a stretch of moves"},
        {"trailing comma", head + "moves D x5,\n", "bad:5: \"\" is not a stretch of moves"},
        {"empty moves", head + "moves\n", "bad:5: \"\" is not a stretch of moves"},
        {"moves over the cap", head + "moves D x100000\nmoves wait x80001\n",
         "bad:6: the moves come to more than 180000 steps"},
        {"digest out of order", head + "digest 100 0000000000000001\ndigest 50 0000000000000002\n",
         "bad:6: the digest of step 50 comes after that of step 100"},
        {"digest twice", head + "digest 50 0000000000000001\ndigest 50 0000000000000002\n",
         "bad:6: the digest of step 50 comes after that of step 50"},
        {"digest short", head + "digest 50 123\n", "bad:5: \"digest 50 123\" is not a digest"},
        {"digest at step 0", head + "digest 0 0000000000000001\n", "bad:5: \"digest 0 0000000000000001\" is not"},
        {"digest past the end", head + "end won\nsteps 5\nmoves D x5\ndigest 50 0000000000000001\n",
         "bad:8: a digest of step 50, after the run's last step 5"},
        {"NUL byte", head + std::string("steps 0\0\n", 9), "bad:5: not text: the line holds a NUL byte"},
        {"over the size cap", head + std::string(size_t{1} << 20, '#'), "bad: larger than 1048576 bytes"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Starting from a filled recording makes a partial change visible: a parser that set
        // fields before finding the fault would fail the last comparison.
        Recording run = sampleRun();
        std::string error;
        EXPECT_EQ(Recording::parse(c.text, "bad", run, error), -1);
        // rfind with position 0 can match only at the very start, so each message need give just
        // its beginning.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        expectSameRun(run, sampleRun());
    }
}

// The file itself: missing, a folder, a FIFO, a file over the cap are refused unread.
TEST(Recording, RefusesFilesThatAreNotRecordingsUnread)
{
    const std::string folder = zvtest::temporaryPath("odd-recordings");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder + "/folder");
    // Opening a FIFO to read normally waits for a writer, and none comes here, so a read that did
    // not look at the kind of file first could hang the test.
    ASSERT_EQ(::mkfifo((folder + "/fifo").c_str(), 0600), 0);
    zvtest::writeFile(folder + "/huge", "");
    // Grows the empty file to 2^30 bytes, 1024 times the cap, without the test writing that much
    // data.
    ASSERT_EQ(::truncate((folder + "/huge").c_str(), off_t{1} << 30), 0);
    struct Case
    {
        std::string path;
        std::string message;
    };
    const Case cases[] = {
        {folder + "/missing", folder + "/missing: no such file"},
        {folder + "/folder", folder + "/folder: not a regular file"},
        {folder + "/fifo", folder + "/fifo: not a regular file"},
        {folder + "/huge", folder + "/huge: larger than 1048576 bytes"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        Recording run;
        std::string error;
        EXPECT_EQ(Recording::read(c.path, run, error), -1);
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    }
    std::filesystem::remove_all(folder);
}

// A failed write leaves the old recording whole, with nothing beside it.
TEST(Recording, AFailedWriteKeepsTheOldFile)
{
    const std::string folder = zvtest::temporaryPath("locked-recordings");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/best.zvrec";
    std::string error;
    ASSERT_EQ(sampleRun().write(path, error), 0) << error;
    const std::string before = zvtest::readFile(path);
    // Without write permission on the folder no name in it can be added or replaced, though
    // best.zvrec itself may still be written to. The refusal expected below therefore depends on
    // write going through another file in the same folder.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    Recording other;
    other.setLevelSha256(SHA);
    // The result is kept and the permissions are put back before anything is checked, so that the
    // later steps and the removal of the folder work whatever the outcome.
    const bool refused = other.write(path, error) == -1;
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    // Root writes in a read-only folder all the same; everyone else is refused.
    if (::geteuid() != 0)
    {
        EXPECT_TRUE(refused);
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(zvtest::readFile(path), before);
    }
    // Holds for root as well: after a write that worked, the temporary file has taken the place of
    // the old one, so its name is gone too.
    EXPECT_FALSE(std::filesystem::exists(zv::Platform::temporaryPathFor(path)));
    // A folder that is not there fails for everyone, root included.
    error.clear();
    EXPECT_EQ(other.write(folder + "/no-such-folder/run.zvrec", error), -1);
    EXPECT_FALSE(error.empty());
    std::filesystem::remove_all(folder);
}

// The fingerprint is of the layout's bytes followed by the entity file's: moving a byte from one
// file to the other changes it, and an unreadable file gives none.
TEST(Recording, LevelFingerprintCoversBothFilesInOrder)
{
    const std::string layout = zvtest::temporaryPath("sha-layout.txt");
    const std::string entities = zvtest::temporaryPath("sha-entities.txt");
    zvtest::writeFile(layout, "ab");
    zvtest::writeFile(entities, "c");
    // SHA-256 of "abc".
    EXPECT_EQ(Recording::levelSha256(layout, entities),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    zvtest::writeFile(layout, "a");
    zvtest::writeFile(entities, "bc");
    // The joined bytes are "abc" for both splits, "ab" + "c" and "a" + "bc", so the digest does
    // not depend on where the first file ends. Swapping the files gives "bca", which does change
    // it.
    EXPECT_EQ(Recording::levelSha256(layout, entities),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_NE(Recording::levelSha256(entities, layout), Recording::levelSha256(layout, entities));
    EXPECT_EQ(Recording::levelSha256(layout, zvtest::temporaryPath("no-such-entities.txt")), "");
    EXPECT_EQ(Recording::levelSha256(zvtest::temporaryPath("."), entities), "");
}

} // namespace
