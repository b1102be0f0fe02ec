#pragma once

#include <QObject>

#include <functional>

class QuietNotifier;

// A kernel netlink socket bound to the multicast `groups` of `protocol`,
// non-blocking and closed with the watch: `ready` runs on the GUI thread
// with the socket whenever messages wait on it. Where the kernel refuses the
// socket it never runs.
class NetlinkWatch final : public QObject
{
public:
    struct Socket
    {
        int type = 0; // SOCK_RAW, SOCK_DGRAM
        int protocol = 0;
        unsigned groups = 0;
    };
    NetlinkWatch(const Socket& socket, std::function<void(int fd)> ready, QObject* parent);
    ~NetlinkWatch() override;

private:
    int m_fd = -1;
    QuietNotifier* m_notifier = nullptr; // a child, deleted before the socket closes
};
