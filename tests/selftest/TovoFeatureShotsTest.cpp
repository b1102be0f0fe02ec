#include "selftest/TovoFeatureShots.h"

#include "Tovo/connection/KeshClient.h"
#include "Tovo/connection/RepliesDTO.h"
#include "Tovo/connection/RouteProof.h"
#include "Tovo/connection/SessionStore.h"
#include "Tovo/connection/TovoHub.h"
#include "Tovo/live/TovoLive.h"
#include "Tovo/selftest/TovoFeatureSelfTest.h"
#include "Tovo/selftest/TovoSelfTest.h"
#include "base/Json.h"
#include "platform/modules/TextRecognition.h"
#include "privacy/VeilCenter.h"

#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// The pictures of the command line's `shots`, read back as a person would:
// the words that the recogniser finds in them.
namespace {

using Json = nlohmann::ordered_json;

Json parsed(const QString& text)
{
    return Json::parse(text.toStdString());
}

// A live feed over a signed-in hub, holding the self-test's pulse and replies.
struct FeedRig
{
    std::unique_ptr<TovoHub> hub;
    std::unique_ptr<TovoLive> live;
    QList<ReplyDTO> rows;

    FeedRig()
    {
        TovoHub::Options options;
        options.client = std::make_shared<KeshClient>(TovoSelfTest::local(),
                                                      std::make_shared<SystemRouteProver>(),
                                                      std::make_shared<TovoSelfTest::Recorder>());
        options.vault = std::make_shared<MemoryVault>();
        hub = std::make_unique<TovoHub>(TovoSelfTest::local(), options);
        hub->setSession(TovoSession{QStringLiteral("ZEP"), QStringLiteral("owner.test"),
                                    QStringLiteral("Test Owner"),
                                    QStringLiteral("2099-01-01T00:00:00.000Z"),
                                    QStringLiteral("S1"), TovoSelfTest::local().label()});
        hub->setStatus(TovoStatus::signedIn());
        hub->setFeatures({QStringLiteral("pulse"), QStringLiteral("replies")});
        live = std::make_unique<TovoLive>(*hub);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        live->setPulse(PulseDTO::fromJson(parsed(TovoFeatureSelfTest::pulseJSON())));
        live->setPulseAt(now);
        rows = RepliesDTO::fromJson(parsed(TovoFeatureSelfTest::repliesJSON(now)))->rows;
        live->setReplies(rows); // m1 Tarek Pseudo, then m2 Lina Fauxnom
    }
};

QString words(const QString& path)
{
    const QImage image(path);
    EXPECT_FALSE(image.isNull()) << path.toStdString();
    const TextRecognition::Result read = TextRecognition().recognize(image, {});
    QStringList lines(read.lines.begin(), read.lines.end());
    return lines.join(QLatin1Char('\n'));
}

TEST(TovoFeatureShots, VeilHidesNamesAndAmounts)
{
    FeedRig rig;
    QTemporaryDir folder;
    ASSERT_TRUE(TovoFeatureShots::shots(folder.path(), *rig.live));
    EXPECT_FALSE(VeilCenter::shared().manual()) << "the hand veil stays on after the pictures";

    for (const char* name :
         {"tovo-pulse-open.png", "tovo-pulse-veiled.png", "tovo-reply-pill.png"}) {
        SCOPED_TRACE(name);
        EXPECT_GE(QImage(QDir(folder.path()).filePath(QString::fromLatin1(name))).width(), 1280);
    }
    const QString open = words(QDir(folder.path()).filePath(QStringLiteral("tovo-pulse-open.png")));
    EXPECT_TRUE(open.contains(QStringLiteral("Tarek Pseudo"))) << open.toStdString();
    EXPECT_TRUE(open.contains(QStringLiteral("$620,000"))) << open.toStdString();

    const QString veiled =
        words(QDir(folder.path()).filePath(QStringLiteral("tovo-pulse-veiled.png")));
    EXPECT_TRUE(veiled.contains(QStringLiteral("T.P."))) << veiled.toStdString();
    EXPECT_TRUE(veiled.contains(QStringLiteral("Cash today"))) << veiled.toStdString();
    EXPECT_FALSE(veiled.contains(QStringLiteral("Tarek"))) << veiled.toStdString();
    // the recogniser reads the mask's dots as letters ("$eee"): a dollar sign
    // followed by anything but a figure
    static const QRegularExpression mask(QStringLiteral("\\$[^\\d\\s]{3}"));
    static const QRegularExpression amount(QStringLiteral("\\$\\s?\\d|\\d{2},\\d{3}"));
    EXPECT_TRUE(veiled.contains(mask)) << veiled.toStdString();
    EXPECT_FALSE(veiled.contains(amount)) << veiled.toStdString();
}

TEST(TovoFeatureShots, PillShowsTheFirstArrivalElseTheFirstReply)
{
    struct Case
    {
        const char* name;
        bool arrival; // m2 arrived as a pill
        const char* want;
        const char* notWant;
    };
    const Case cases[] = {
        {"first_arrival", true, "Lina Fauxnom", "Tarek"},
        {"first_reply_without_arrivals", false, "Tarek Pseudo", "Lina"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FeedRig rig;
        if (c.arrival)
            rig.live->setArrivals({rig.rows.at(1)});
        QTemporaryDir folder;
        ASSERT_TRUE(TovoFeatureShots::shots(folder.path(), *rig.live));
        const QString pill =
            words(QDir(folder.path()).filePath(QStringLiteral("tovo-reply-pill.png")));
        EXPECT_TRUE(pill.contains(QString::fromLatin1(c.want))) << pill.toStdString();
        EXPECT_FALSE(pill.contains(QString::fromLatin1(c.notWant))) << pill.toStdString();
    }
}

} // namespace
