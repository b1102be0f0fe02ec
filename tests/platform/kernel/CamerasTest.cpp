#include "platform/kernel/Cameras.h"

#include "TestPrint.h"

#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int kWaitMs = 20000; // a bound, never a guess: waits end on the state

// A child process that holds a file open until it ends.
class Holder
{
public:
    explicit Holder(const QString& path)
    {
        m_process.start(QStringLiteral("sh"),
                        {QStringLiteral("-c"),
                         QStringLiteral("exec 3<\"$1\"; echo ready; exec sleep 600"),
                         QStringLiteral("holder"), path});
        m_ready = m_process.waitForStarted(kWaitMs) &&
                  QTest::qWaitFor([this] { return m_process.canReadLine(); }, kWaitMs);
    }
    ~Holder() { stop(); }
    bool ready() const { return m_ready; }
    qint32 pid() const { return qint32(m_process.processId()); }
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill();
        m_process.waitForFinished(kWaitMs);
    }

private:
    QProcess m_process;
    bool m_ready = false;
};

// A device folder with one node, a plain file that answers as a camera.
struct CameraRig
{
    QTemporaryDir dev;
    QString node;
    std::unique_ptr<Cameras> cameras;
    int queried = 0;

    CameraRig()
    {
        node = add(QStringLiteral("video0"));
        cameras =
            std::make_unique<Cameras>(CameraOptions{.devDir = dev.path(), .query = [this](int) {
                                                        ++queried;
                                                        return std::optional(true);
                                                    }});
    }
    QString add(const QString& name) const
    {
        QFile f(dev.path() + u'/' + name);
        f.open(QIODevice::WriteOnly);
        return f.fileName();
    }
};

TEST(Cameras, AProcessHoldingTheNodeIsSeenWithItsPidUntilItEnds)
{
    CameraRig r;
    r.cameras->start();
    ASSERT_EQ(r.cameras->devices(), QStringList{r.node});
    EXPECT_EQ(r.cameras->use(), Cameras::Use());

    Holder holder(r.node);
    ASSERT_TRUE(holder.ready());
    EXPECT_EQ(r.cameras->use(), (Cameras::Use{.running = true, .pids = {holder.pid()}}));
    EXPECT_EQ(Cameras::scan(QStringLiteral("/proc"), {r.node}).pids, QList<qint32>{holder.pid()});

    holder.stop();
    EXPECT_EQ(r.cameras->use(), Cameras::Use());
}

TEST(Cameras, OpenAndCloseOfAWatchedNodeAreActivityItsOwnQueriesAreNot)
{
    CameraRig r;
    QSignalSpy activity(r.cameras.get(), &Cameras::activity);
    QSignalSpy devices(r.cameras.get(), &Cameras::devicesChanged);
    r.cameras->start();
    r.cameras->watch(r.node);
    EXPECT_EQ(r.queried, 1);

    // a node that comes later is asked (its query opens it); the known one is not asked again
    const QString second = r.add(QStringLiteral("video1"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return devices.count() == 1; }, kWaitMs));
    EXPECT_EQ(r.cameras->devices(), (QStringList{r.node, second}));
    EXPECT_EQ(r.queried, 2);
    r.cameras->watch(second);
    // udev's change of a known node's mode asks nothing either
    QFile::setPermissions(r.node, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    // events arrive in order: by the holder's open, any event of the queries came first
    Holder holder(r.node);
    ASSERT_TRUE(holder.ready());
    ASSERT_TRUE(QTest::qWaitFor([&] { return activity.count() >= 1; }, kWaitMs));
    EXPECT_EQ(activity.count(), 1) << "the holder's open alone";
    EXPECT_EQ(r.queried, 2);

    holder.stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return activity.count() >= 2; }, kWaitMs));

    QFile::remove(second);
    ASSERT_TRUE(QTest::qWaitFor([&] { return devices.count() == 2; }, kWaitMs));
    EXPECT_EQ(r.cameras->devices(), QStringList{r.node});
}

TEST(Cameras, NodesThatAreNoCamerasAreNotListed)
{
    QTemporaryDir dev;
    for (const char* name : {"video0", "video1", "vhci"}) {
        QFile f(dev.path() + u'/' + QLatin1String(name));
        f.open(QIODevice::WriteOnly);
    }
    // the device's own answer: a plain file is no video device
    Cameras plain(CameraOptions{.devDir = dev.path()});
    plain.start();
    EXPECT_TRUE(plain.devices().isEmpty());
    // a metadata node answers without the capture capability
    Cameras metadata(
        CameraOptions{.devDir = dev.path(), .query = [](int) { return std::optional(false); }});
    metadata.start();
    EXPECT_TRUE(metadata.devices().isEmpty());
}

} // namespace
