#pragma once

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QString>
#include <QVariantList>

// One connection to the private bus, playing a service or an impostor.
class Peer
{
public:
    Peer(const QString& address, const QString& name)
        : m_name(name)
        , m_c(QDBusConnection::connectToBus(address, name))
    {}
    ~Peer() { QDBusConnection::disconnectFromBus(m_name); }

    bool claim(const QString& service) { return m_c.registerService(service); }
    bool release(const QString& service) { return m_c.unregisterService(service); }

    void signal(const QString& path, const QString& iface, const QString& member,
                const QVariantList& args = {})
    {
        QDBusMessage m = QDBusMessage::createSignal(path, iface, member);
        m.setArguments(args);
        m_c.send(m);
    }

    // A round trip: the bus has routed everything this peer sent before it.
    void flush() { m_c.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.DBus")); }

    const QDBusConnection& connection() const { return m_c; }

private:
    QString m_name;
    QDBusConnection m_c;
};

#include <QProcess>
#include <QStringList>
#include <QTemporaryFile>

// A bus daemon of the test's own, so no test reaches the machine's services.
class PrivateBusDaemon
{
public:
    ~PrivateBusDaemon()
    {
        m_daemon.kill();
        m_daemon.waitForFinished(5000);
    }

    // `startsServices` false: a call to a name nobody owns fails at once
    // instead of starting the machine's own service for it.
    bool start(bool startsServices = true)
    {
        QStringList args{QStringLiteral("--nofork"), QStringLiteral("--print-address")};
        if (startsServices) {
            args.prepend(QStringLiteral("--session"));
        } else {
            if (!m_config.open())
                return false;
            m_config.write(kQuietConfig);
            m_config.flush();
            args.prepend(QStringLiteral("--config-file=") + m_config.fileName());
        }
        m_daemon.start(QStringLiteral("dbus-daemon"), args);
        if (!m_daemon.waitForStarted(5000) || !m_daemon.waitForReadyRead(5000))
            return false;
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        return !m_address.isEmpty();
    }

    const QString& address() const { return m_address; }

private:
    // the session bus's rules without its service folders
    static constexpr char kQuietConfig[] = R"(<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

    QProcess m_daemon;
    QTemporaryFile m_config;
    QString m_address;
};
