// The screen picture of a Wayland session through a desktop portal of the
// test's own on a private bus: only the portal's answer is read.
#include "fakes/PrivateBus.h"
#include "platform/x11/ScreenCapture.h"

#include <QDBusVirtualObject>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");

// A picture of a 200 × 100 screen: its left half red, its right half blue.
QString screenFile(const QString& path, const QColor& right)
{
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::red);
    QPainter(&image).fillRect(100, 0, 100, 100, right);
    image.save(path);
    return path;
}

// Answers Screenshot with the request's path; the test then speaks on it.
class FakePortal final : public QDBusVirtualObject
{
public:
    explicit FakePortal(const QDBusConnection& bus)
        : m_bus(bus)
    {}

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.member() != QLatin1String("Screenshot") || message.arguments().size() < 2)
            return false;
        const QVariantMap options = qdbus_cast<QVariantMap>(message.arguments().at(1));
        interactive = options.value(QStringLiteral("interactive"), true).toBool();
        QString sender = message.service().mid(1);
        sender.replace(u'.', u'_');
        request = QStringLiteral("/org/freedesktop/portal/desktop/request/") + sender + u'/' +
                  options.value(QStringLiteral("handle_token")).toString();
        connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
        return true;
    }

    QString request;
    bool interactive = true;

private:
    QDBusConnection m_bus;
};

QVariantMap uri(const QString& path)
{
    return {{QStringLiteral("uri"), QUrl::fromLocalFile(path).toString()}};
}

TEST(ScreenPortal, ReadsOnlyThePortalsAnswerAndDeletesItsFile)
{
    PrivateBusDaemon daemon;
    ASSERT_TRUE(daemon.start()) << "dbus-daemon is part of the test machine";
    Peer own(daemon.address(), QStringLiteral("shot"));
    Peer portal(daemon.address(), QStringLiteral("portal"));
    Peer impostor(daemon.address(), QStringLiteral("impostor"));
    ASSERT_TRUE(portal.claim(kPortal));
    FakePortal answers(portal.connection());
    QDBusConnection(portal.connection())
        .registerVirtualObject(QStringLiteral("/org/freedesktop/portal/desktop"), &answers);
    QTemporaryDir dir;
    const QString real = screenFile(dir.filePath(QStringLiteral("real.png")), Qt::blue);
    const QString forged = screenFile(dir.filePath(QStringLiteral("forged.png")), Qt::green);

    std::optional<std::optional<QImage>> got;
    QObject context;
    ScreenCapture::portalScreen(
        own.connection(), QRect(90, 10, 20, 30),
        [&](std::optional<QImage> image) { got = std::move(image); }, &context);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !answers.request.isEmpty(); }, 10000));
    EXPECT_FALSE(answers.interactive);

    // another peer answers first, on the right path: not read, its file kept
    impostor.signal(answers.request, kRequest, QStringLiteral("Response"), {0u, uri(forged)});
    // routed before the portal's own answer, so it was heard first
    impostor.flush();
    // the portal itself, on another path: not this request's answer
    portal.signal(answers.request + QStringLiteral("x"), kRequest, QStringLiteral("Response"),
                  {0u, uri(forged)});
    portal.signal(answers.request, kRequest, QStringLiteral("Response"), {0u, uri(real)});
    ASSERT_TRUE(QTest::qWaitFor([&] { return got.has_value(); }, 10000));
    ASSERT_TRUE(*got);
    const QImage& part = **got;
    EXPECT_EQ(part.size(), QSize(20, 30));
    EXPECT_EQ(part.pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(part.pixelColor(15, 5), QColor(Qt::blue));
    EXPECT_FALSE(QFile::exists(real));
    EXPECT_TRUE(QFile::exists(forged));
}

} // namespace
