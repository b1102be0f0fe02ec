#include "base/Defaults.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>

// Every test runs offscreen with its XDG folders, HOME and TMPDIR in a fresh
// temporary folder, so no test reads or writes the user's files.
int main(int argc, char** argv)
{
    QTemporaryDir root;
    if (!root.isValid())
        return 2;
    const QByteArray base = root.path().toUtf8();
    qputenv("HOME", base + "/home");
    qputenv("XDG_CONFIG_HOME", base + "/config");
    qputenv("XDG_DATA_HOME", base + "/data");
    qputenv("XDG_CACHE_HOME", base + "/cache");
    qputenv("XDG_STATE_HOME", base + "/state");
    qputenv("XDG_RUNTIME_DIR", base + "/runtime");
    qputenv("TMPDIR", base + "/tmp");
    QDir().mkpath(root.path() + QStringLiteral("/home"));
    QDir().mkpath(root.path() + QStringLiteral("/tmp"));
    QDir().mkpath(root.path() + QStringLiteral("/runtime"));
    QFile::setPermissions(root.path() + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // no desktop bus, so the motion tokens never wait on a portal; only the
    // private one of scripts/keyring-run, when a test runs under it
    const QByteArray bus = qgetenv("KEYRING_RUN_BUS");
    qputenv("DBUS_SESSION_BUS_ADDRESS",
            bus.isEmpty() ? "unix:path=" + base + "/runtime/no-bus" : bus);
    // no sound server but the private one of scripts/pulse-run, when a test runs under it
    const QByteArray pulse = qgetenv("PULSE_RUN_SERVER");
    qputenv("PULSE_SERVER", pulse.isEmpty() ? "unix:" + base + "/runtime/no-pulse" : pulse);

    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    // a closed loopback port: a track without a cover asks no catalogue outside
    Defaults::standard().set(QStringLiteral("music.coverSearch"),
                             QStringLiteral("https://127.0.0.1:1/search"));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
