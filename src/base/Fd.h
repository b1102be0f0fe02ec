#pragma once

#include <unistd.h>

// Owns a file descriptor (a file, a folder or a socket) and closes it on
// every way out.
struct Fd
{
    explicit Fd(int f)
        : fd(f)
    {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
    int fd = -1;
};
