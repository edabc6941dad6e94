// SPDX-License-Identifier: MIT
// The engine's door to other programs: posix_spawn with the arguments as a vector, a pipe read
// without blocking. What it does not do: a shell, a PATH search, a terminal, standard input
// (the program reads the null device).
#include "ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace zv
{

namespace
{

constexpr size_t READ_CHUNK_BYTES = 4096;

} // namespace

ChildProcess::~ChildProcess()
{
    stop();
}

int ChildProcess::start(const std::string& program, const std::vector<std::string>& arguments, std::string& error)
{
    stop();
    int pipeEnds[2] = {-1, -1};
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
    {
        error = std::string("no pipe: ") + std::strerror(errno);
        return -1;
    }
    std::vector<std::string> words = {program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
    {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (spawned != 0)
    {
        close(pipeEnds[0]);
        error = program + ": " + std::strerror(spawned);
        return -1;
    }
    fcntl(pipeEnds[0], F_SETFL, fcntl(pipeEnds[0], F_GETFL) | O_NONBLOCK);
    m_pid = pid;
    m_output = pipeEnds[0];
    m_exitStatus = -1;
    return 0;
}

bool ChildProcess::readAvailable(std::string& output)
{
    char buffer[READ_CHUNK_BYTES];
    while (true)
    {
        const ssize_t got = read(m_output, buffer, sizeof buffer);
        if (got > 0)
        {
            output.append(buffer, static_cast<size_t>(got));
            continue;
        }
        if (got < 0 && errno == EINTR)
        {
            continue;
        }
        // 0: every writer has closed its end. EAGAIN: nothing more for now. Another error ends
        // the reading, as an end would.
        return !(got < 0 && errno == EAGAIN);
    }
}

void ChildProcess::reap(bool block)
{
    int status = 0;
    pid_t ended = -1;
    do
    {
        ended = waitpid(m_pid, &status, block ? 0 : WNOHANG);
    } while (ended < 0 && errno == EINTR);
    if (ended == 0)
    {
        return;
    }
    m_exitStatus = ended > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    m_pid = -1;
}

bool ChildProcess::poll(std::string& output)
{
    if (m_output < 0)
    {
        return m_pid <= 0;
    }
    if (!readAvailable(output))
    {
        return false;
    }
    close(m_output);
    m_output = -1;
    // The output ends when the program does (or when it closes it, to end soon after).
    reap(true);
    return true;
}

void ChildProcess::wait(std::string& output)
{
    while (!poll(output))
    {
        pollfd ready = {m_output, POLLIN, 0};
        ::poll(&ready, 1, -1);
    }
}

void ChildProcess::stop()
{
    if (m_pid > 0)
    {
        kill(m_pid, SIGKILL);
        reap(true);
    }
    if (m_output >= 0)
    {
        close(m_output);
        m_output = -1;
    }
    m_pid = -1;
}

std::string ChildProcess::ownFolder()
{
    std::error_code error;
    const std::filesystem::path binary = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : binary.parent_path().string();
}

} // namespace zv
