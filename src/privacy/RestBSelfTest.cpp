#include "privacy/RestBSelfTest.h"

#include "privacy/CaptureRules.h"
#include "privacy/VeilSenseRules.h"
#include "privacy/VeilSensors.h"

#include <QStringList>

#include <initializer_list>
#include <optional>

namespace RestBSelfTest {
namespace {

using VeilSenseRules::meetingOnMic;
using VeilSenseRules::TickSeen;
using Seen = CaptureRules::SyncSeen<qint32>;

// The meeting app the veil sensors name for one user of the microphone, as
// one evaluation on made-up readings reports it.
std::optional<QString> sensorsName(const QString& user)
{
    std::optional<QString> named;
    VeilSensors sensors(
        [&named](const VeilReasons& reasons) {
            for (const VeilReason& r : reasons)
                if (r.kind == VeilReason::Kind::meetingMic)
                    named = r.app;
        },
        {.displays = [] { return VeilReasons(); },
         .cameraRunning = [] { return false; },
         .micBundleIDs = [user] { return QStringList{user}; },
         .recorder = [] { return std::optional<QString>(); }});
    sensors.evaluate();
    return named;
}

bool reads(const Seen& seen)
{
    return CaptureRules::readNeeded(seen);
}

} // namespace

void veilMic(const SelfTest::Reporter& report)
{
    report(QStringLiteral("veil mic: a meeting app among the mic users veils, named as before"),
           meetingOnMic({"com.apple.VoiceMemos", "us.zoom.xos"}) == QStringLiteral("Zoom") &&
               meetingOnMic({"com.google.Chrome.helper"}) == QStringLiteral("Chrome"),
           QString());

    bool none = true;
    for (const char* id : {"com.apple.VoiceMemos", "us.zoomer", ""})
        none = none && !meetingOnMic({QString::fromLatin1(id)});
    report(QStringLiteral("veil mic: no meeting app on the mic (or nobody) → no meeting reason"),
           none && !meetingOnMic({}), QString());

    report(QStringLiteral("veil mic: the first meeting app on the list is the one named"),
           meetingOnMic({"com.hnc.Discord", "us.zoom.xos"}) == QStringLiteral("Discord"),
           QString());

    report(QStringLiteral("veil mic: new Teams and Webex Meetings are meeting apps (their ids "
                          "escape the prefix rule)"),
           meetingOnMic({"com.microsoft.teams2"}) == QStringLiteral("Teams") &&
               meetingOnMic({"com.cisco.webexmeetingsapp"}) == QStringLiteral("Webex"),
           QString());

    bool same = true;
    for (const char* id : {"us.zoom.xos", "com.microsoft.teams2", "com.apple.WebKit.GPU",
                           "org.mozilla.firefox", "com.apple.Music"})
        same = same && VeilSenseRules::meetingApp(QString::fromLatin1(id)) ==
                           sensorsName(QString::fromLatin1(id));
    report(QStringLiteral(
               "veil mic: the table moved to the rules, VeilSensors still answers the same"),
           same, QString());
}

void veilTick(const SelfTest::Reporter& report)
{
    using VeilSenseRules::tickEvaluates;
    const TickSeen quiet{.screenWatcher = false, .recorder = QStringLiteral("OBS")};
    report(QStringLiteral("veil tick: nothing moved → no evaluate (one wake a minute, no more)"),
           !tickEvaluates(quiet, quiet) && !tickEvaluates({}, {}), QString());

    const TickSeen watched{.screenWatcher = true};
    report(QStringLiteral("veil tick: a remote watcher arriving or leaving re-evaluates"),
           tickEvaluates({}, watched) && tickEvaluates(watched, {}), QString());

    const TickSeen capture{.recorder = QStringLiteral("screencapture")};
    const TickSeen obs{.recorder = QStringLiteral("OBS")};
    report(
        QStringLiteral("veil tick: a recorder helper starting, stopping or changing re-evaluates"),
        tickEvaluates({}, capture) && tickEvaluates(capture, {}) && tickEvaluates(capture, obs),
        QString());
}

void reads(const SelfTest::Reporter& report)
{
    const QSet<qint32> holders{7};
    report(QStringLiteral("reads: processes come and go, nobody new on the mic, the mic's holder "
                          "still there → sync only"),
           !reads({.appeared = {3, 4}, .processes = {1, 2, 7, 9}, .holders = holders}), QString());
    report(QStringLiteral(
               "reads: the process that held the mic is gone → read (the wing must drop it)"),
           reads({.processes = {1, 2, 9}, .holders = holders}), QString());
    report(
        QStringLiteral("reads: a process that appeared already on the mic → read (its "
                       "listener came too late)"),
        reads({.appeared = {5}, .onInput = {5, 7}, .processes = {1, 2, 5, 7}, .holders = holders}),
        QString());
    report(QStringLiteral("reads: an input or a camera came or went → read"),
           reads({.devicesMoved = true, .processes = {1, 2, 7}, .holders = holders}), QString());

    // each id starts beside the call, which runs input, and is gone again
    // by the next sync
    const QSet<qint32> call{1, 2, 7};
    int fullReads = 0;
    for (qint32 id = 100; id <= 299; ++id) {
        QSet<qint32> now = call;
        now.insert(id);
        fullReads +=
            int(reads({.appeared = {id}, .onInput = {7}, .processes = now, .holders = holders}));
    }
    report(QStringLiteral(
               "reads: 200 syncs of pure churn during a call are 0 full reads (before: 200)"),
           fullReads == 0, QString::number(fullReads) + QStringLiteral(" reads"));

    report(QStringLiteral("reads: the call app quitting in that storm is still read at once"),
           reads({.onInput = {}, .processes = {1, 2}, .holders = holders}), QString());
}

} // namespace RestBSelfTest
