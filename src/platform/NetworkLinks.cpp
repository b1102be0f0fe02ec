#include "platform/NetworkLinks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

QString readText(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).trimmed();
}

class SysfsLinks final : public NetworkLinks
{
    Q_OBJECT
public:
    SysfsLinks(const QString& folder, bool watch)
        : m_folder(folder)
        , m_state(fromSysfs(folder))
    {
        if (watch)
            watchLinks();
    }
    ~SysfsLinks() override
    {
        if (m_socket >= 0)
            ::close(m_socket);
    }

    State state() const override { return m_state; }

private:
    void watchLinks()
    {
        m_socket = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_ROUTE);
        if (m_socket < 0)
            return;
        sockaddr_nl addr{};
        addr.nl_family = AF_NETLINK;
        addr.nl_groups = RTMGRP_LINK;
        if (::bind(m_socket, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            ::close(m_socket);
            m_socket = -1;
            return;
        }
        auto* notifier = new QSocketNotifier(m_socket, QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, [this] {
            char buffer[8192];
            while (::recv(m_socket, buffer, sizeof buffer, 0) > 0) {
            }
            // the message says which link; the folder says what kind it is
            m_state = fromSysfs(m_folder);
            emit changed();
        });
    }

    QString m_folder;
    State m_state;
    int m_socket = -1;
};

} // namespace

NetworkLinks::State NetworkLinks::fromSysfs(const QString& folder)
{
    State s;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString base = dir.filePath(name);
        const bool up = readText(base + QStringLiteral("/operstate")) == QStringLiteral("up");
        if (QFileInfo(base + QStringLiteral("/wireless")).isDir()) {
            s.wifi = s.wifi || up;
            continue;
        }
        // Bridges, tunnels and containers' links live under devices/virtual.
        const bool isVirtual =
            QFileInfo(base).canonicalFilePath().contains(QStringLiteral("/virtual/"));
        if (readText(base + QStringLiteral("/type")) == QStringLiteral("1") && !isVirtual &&
            name != QStringLiteral("lo"))
            s.wired = s.wired || up;
    }
    return s;
}

std::unique_ptr<NetworkLinks> NetworkLinks::createSystem()
{
    return createSysfs(QStringLiteral("/sys/class/net"), true);
}

std::unique_ptr<NetworkLinks> NetworkLinks::createSysfs(const QString& folder, bool watch)
{
    return std::make_unique<SysfsLinks>(folder, watch);
}

#include "NetworkLinks.moc"
