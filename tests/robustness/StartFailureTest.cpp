// SPDX-License-Identifier: MIT
// The real binary where it cannot start: the log cannot be created in the working directory,
// no display can be reached, or the font is missing. It says so on standard error and exits with status 1, at once.
#include "RobustnessSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

namespace
{

struct Outcome
{
    int status = -1;
    std::string errors; // standard error
};

// Runs the game in folder, as the unprivileged user "nobody" when asked and running as root
// (for whom no folder is read-only).
Outcome runGame(const std::string& folder, bool unprivileged)
{
    const std::string errors = zvtest::temporaryPath("stderr.txt");
    std::string command = "cd '" + folder + "' && exec ";
    if (unprivileged && geteuid() == 0)
    {
        command += "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    }
    command += "timeout 60 '" ZV_GAME_BINARY "' </dev/null >/dev/null 2>'" + errors + "'";
    Outcome outcome;
    const int raw = std::system(command.c_str());
    outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    outcome.errors = zvtest::readFile(errors);
    std::remove(errors.c_str());
    return outcome;
}

constexpr char NO_LOG[] = "zorvane: cannot create the log file zorvane.log in the working directory\n";

TEST(StartFailure, LogThatIsAFolderStopsTheGameWithAMessage)
{
    const std::string folder = zvtest::makeFolder("log-is-a-folder");
    std::filesystem::create_directory(folder + "/zorvane.log");
    const Outcome outcome = runGame(folder, false);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_THAT(outcome.errors, ::testing::StartsWith(NO_LOG));
    zvtest::removeFolder(folder);
}

// A FIFO nobody reads would hold the game's start for good.
TEST(StartFailure, LogThatIsAFifoStopsTheGameWithAMessage)
{
    const std::string folder = zvtest::makeFolder("log-is-a-fifo");
    ASSERT_EQ(mkfifo((folder + "/zorvane.log").c_str(), 0644), 0);
    const Outcome outcome = runGame(folder, false);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_THAT(outcome.errors, ::testing::StartsWith(NO_LOG));
    zvtest::removeFolder(folder);
}

TEST(StartFailure, ReadOnlyWorkingDirectoryStopsTheGameWithAMessage)
{
    const std::string folder = zvtest::makeFolder("read-only");
    ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
    // The folder must be reachable by the unprivileged user; the temporary folder usually is.
    const Outcome outcome = runGame(folder, true);
    EXPECT_EQ(outcome.status, 1) << outcome.errors;
    EXPECT_THAT(outcome.errors, ::testing::StartsWith(NO_LOG));
    EXPECT_FALSE(std::filesystem::exists(folder + "/zorvane.log"));
    zvtest::removeFolder(folder);
}

TEST(StartFailure, NoDisplayStopsTheGameWithAMessage)
{
    const std::string folder = zvtest::makeFolder("no-display");
    const std::string saved = std::getenv("DISPLAY") != nullptr ? std::getenv("DISPLAY") : "";
    // A display that does not exist: the window library would end the program on its own.
    setenv("DISPLAY", ":9876", 1);
    const Outcome outcome = runGame(folder, false);
    saved.empty() ? unsetenv("DISPLAY") : setenv("DISPLAY", saved.c_str(), 1);
    EXPECT_EQ(outcome.status, 1) << outcome.errors;
    EXPECT_THAT(outcome.errors, ::testing::HasSubstr("zorvane: cannot open the game window"));
    zvtest::removeFolder(folder);
}

TEST(StartFailure, MissingFontStopsTheGameWithAMessage)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "this test opens the game window: run it under xvfb-run";
    namespace fs = std::filesystem;
    const std::string folder = zvtest::makeFolder("no-font");
    std::error_code error;
    fs::copy(ZV_RUN_DIR, folder, fs::copy_options::recursive | fs::copy_options::create_symlinks, error);
    fs::remove(folder + "/zv-font.ttf");
    const Outcome outcome = runGame(folder, false);
    EXPECT_EQ(outcome.status, 1);
    // The window library says what it tried before the game's own line.
    EXPECT_THAT(outcome.errors,
                ::testing::HasSubstr("\nzorvane: cannot load the font zv-font.ttf from the working directory\n"));
    EXPECT_TRUE(fs::exists(folder + "/zorvane.log"));
    zvtest::removeFolder(folder);
}

// A FIFO in place of the font: the font library would wait on it for ever; the game refuses it
// as it does a missing font.
TEST(StartFailure, FifoInPlaceOfTheFontStopsTheGameWithAMessage)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "this test opens the game window: run it under xvfb-run";
    namespace fs = std::filesystem;
    const std::string folder = zvtest::makeFolder("fifo-font");
    std::error_code error;
    fs::copy(ZV_RUN_DIR, folder, fs::copy_options::recursive | fs::copy_options::create_symlinks, error);
    fs::remove(folder + "/zv-font.ttf");
    ASSERT_EQ(::mkfifo((folder + "/zv-font.ttf").c_str(), 0600), 0);
    const Outcome outcome = runGame(folder, false);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_THAT(outcome.errors,
                ::testing::HasSubstr("zorvane: cannot load the font zv-font.ttf from the working directory\n"));
    zvtest::removeFolder(folder);
}

// Sound is found out while the window opens, standard error held meanwhile: where the device
// fails and complains all the while, a start that fails on the way still says exactly what it
// says with sound working, the window library's lines included and the audio libraries' left
// out.
TEST(StartFailure, NoDisplayOrFontSaysTheSameWithFailingSound)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "this test opens the game window: run it under xvfb-run";
    namespace fs = std::filesystem;
    const std::string folder = zvtest::makeFolder("failing-sound");
    std::error_code error;
    fs::copy(ZV_RUN_DIR, folder, fs::copy_options::recursive | fs::copy_options::create_symlinks, error);
    fs::remove(folder + "/zv-font.ttf");
    const std::string savedDisplay = std::getenv("DISPLAY");
    const char* savedConf = std::getenv("ALSOFT_CONF");
    const std::string savedConfValue = savedConf != nullptr ? savedConf : "";
    struct Case
    {
        const char* failure;
        const char* display;
        const char* message;
    };
    const Case cases[] = {
        {"no display", ":9876", "zorvane: cannot open the game window (is a display available?)\n"},
        {"no font", savedDisplay.c_str(), "\nzorvane: cannot load the font zv-font.ttf from the working directory\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.failure);
        setenv("DISPLAY", c.display, 1);
        setenv("ALSOFT_CONF", ZV_FIXTURES_DIR "/alsoft-null.conf", 1);
        const Outcome working = runGame(folder, false);
        for (const char* way : {"failing-output", "lost-output", "no-card"})
        {
            SCOPED_TRACE(way);
            setenv("ALSOFT_CONF", (std::string(ZV_FIXTURES_DIR "/alsoft-") + way + ".conf").c_str(), 1);
            const Outcome failing = runGame(folder, false);
            EXPECT_EQ(failing.status, 1);
            EXPECT_THAT(failing.errors, ::testing::HasSubstr(c.message));
            EXPECT_EQ(failing.errors, working.errors);
        }
    }
    setenv("DISPLAY", savedDisplay.c_str(), 1);
    savedConf != nullptr ? setenv("ALSOFT_CONF", savedConfValue.c_str(), 1) : unsetenv("ALSOFT_CONF");
    zvtest::removeFolder(folder);
}

// A display that takes the connection and never answers holds the game in its start, while
// sound is still being found out on a device that complains on every write. A quit signal
// then ends it as the signal would, with none of the audio libraries' lines let out.
TEST(StartFailure, QuitSignalWhileTheDisplayHoldsTheStart)
{
    const std::string folder = zvtest::makeFolder("held-display");
    const int server = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(server, 0);
    // The display library tries the abstract socket of the display number first.
    int display = 0;
    for (int n = 7000 + static_cast<int>(getpid() % 1000); display == 0 && n < 9000; ++n)
    {
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        const std::string name = "/tmp/.X11-unix/X" + std::to_string(n);
        std::memcpy(address.sun_path + 1, name.data(), name.size());
        const socklen_t length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
        if (bind(server, reinterpret_cast<const sockaddr*>(&address), length) == 0)
        {
            display = n;
        }
    }
    ASSERT_NE(display, 0);
    ASSERT_EQ(listen(server, 1), 0);
    const std::string errors = zvtest::temporaryPath("held-stderr.txt");
    const std::string displayName = ":" + std::to_string(display);
    const pid_t game = fork();
    if (game == 0)
    {
        setenv("DISPLAY", displayName.c_str(), 1);
        setenv("ALSOFT_CONF", ZV_FIXTURES_DIR "/alsoft-failing-output.conf", 1);
        const int errorFile = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (chdir(folder.c_str()) != 0 || errorFile < 0)
        {
            _exit(100);
        }
        dup2(errorFile, STDERR_FILENO);
        execl(ZV_GAME_BINARY, ZV_GAME_BINARY, static_cast<char*>(nullptr));
        _exit(101);
    }
    ASSERT_GT(game, 0);
    pollfd waiting = {server, POLLIN, 0};
    const bool connected = poll(&waiting, 1, 60000) == 1;
    const int connection = connected ? accept(server, nullptr, nullptr) : -1;
    EXPECT_GE(connection, 0) << "the game never reached the display";
    // Time for the failing device to complain a few times meanwhile; the outcome does not
    // hang on it, only how much there is to leave out.
    usleep(150000);
    kill(game, SIGTERM);
    int status = 0;
    waitpid(game, &status, 0);
    if (connection >= 0)
    {
        close(connection);
    }
    close(server);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    const std::string text = zvtest::readFile(errors);
    EXPECT_THAT(text, ::testing::Not(::testing::HasSubstr("AL lib")));
    EXPECT_THAT(text, ::testing::Not(::testing::HasSubstr("ALSA lib")));
    std::remove(errors.c_str());
    zvtest::removeFolder(folder);
}

} // namespace
