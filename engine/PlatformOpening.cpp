// SPDX-License-Identifier: MIT
// The platform layer's openers: a file opened for writing or for reading never makes the program
// wait (a FIFO without its other end) and reading never takes endless input (a device).
#include "Platform.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace zv
{

std::FILE* Platform::openForWriting(const std::string& path, bool append)
{
    const int descriptor =
        ::open(path.c_str(), O_WRONLY | O_CREAT | (append ? O_APPEND : O_TRUNC) | O_NONBLOCK | O_CLOEXEC, 0666);
    if (descriptor < 0)
    {
        return nullptr;
    }
    // Writes block again as a file's do; only the open had to be kept from waiting.
    const int flags = fcntl(descriptor, F_GETFL);
    std::FILE* file = flags < 0 || fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0
                          ? nullptr
                          : fdopen(descriptor, append ? "a" : "w");
    if (file == nullptr)
    {
        const int reason = errno;
        ::close(descriptor);
        errno = reason;
    }
    return file;
}

ReadOnlyFile::~ReadOnlyFile()
{
    close();
}

FileOpenResult ReadOnlyFile::open(const std::string& path)
{
    close();
    // Non-blocking, so a FIFO without a writer opens at once and is then refused by its type.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0)
    {
        return errno == ENOENT || errno == ENOTDIR ? FileOpenResult::Missing : FileOpenResult::Unreadable;
    }
    struct stat status
    {
    };
    if (::fstat(descriptor, &status) != 0)
    {
        ::close(descriptor);
        return FileOpenResult::Unreadable;
    }
    if (!S_ISREG(status.st_mode))
    {
        ::close(descriptor);
        return FileOpenResult::NotRegular;
    }
    m_descriptor = descriptor;
    m_size = static_cast<int64_t>(status.st_size);
    return FileOpenResult::Opened;
}

int64_t ReadOnlyFile::read(char* buffer, int64_t size)
{
    if (m_descriptor < 0 || size < 0)
    {
        return -1;
    }
    for (;;)
    {
        const ssize_t count = ::read(m_descriptor, buffer, static_cast<size_t>(size));
        if (count >= 0)
        {
            return static_cast<int64_t>(count);
        }
        if (errno != EINTR)
        {
            return -1;
        }
    }
}

int64_t ReadOnlyFile::readAt(char* buffer, int64_t size, int64_t offset)
{
    if (m_descriptor < 0 || size < 0 || offset < 0)
    {
        return -1;
    }
    for (;;)
    {
        const ssize_t count = ::pread(m_descriptor, buffer, static_cast<size_t>(size), static_cast<off_t>(offset));
        if (count >= 0)
        {
            return static_cast<int64_t>(count);
        }
        if (errno != EINTR)
        {
            return -1;
        }
    }
}

void ReadOnlyFile::close()
{
    if (m_descriptor >= 0)
    {
        ::close(m_descriptor);
        m_descriptor = -1;
    }
    m_size = 0;
}

} // namespace zv
