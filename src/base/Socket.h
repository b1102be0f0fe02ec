#pragma once

#include <QtGlobal>

#include <unistd.h>

// Owns a file descriptor and closes it on every way out.
class Socket
{
public:
    explicit Socket(int fd)
        : m_fd(fd)
    {}
    ~Socket()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Q_DISABLE_COPY(Socket)
    int fd() const { return m_fd; }

private:
    int m_fd;
};
