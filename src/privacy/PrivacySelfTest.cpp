#include "privacy/PrivacySelfTest.h"

#include "base/Identity.h"
#include "privacy/PrivacyRules.h"

#include <QStringList>

namespace StageSelfTest {

namespace {

using namespace PrivacyRules;

QString word(bool b)
{
    return b ? QStringLiteral("true") : QStringLiteral("false");
}

QString shown(const std::optional<QString>& name)
{
    return name.value_or(QStringLiteral("none"));
}

QString join(const QStringList& parts)
{
    return parts.join(QStringLiteral(", "));
}

void names(const SelfTest::Reporter& check)
{
    const struct
    {
        const char* bundle;
        std::optional<QString> localized;
        const char* want;
    } cases[] = {
        {"us.zoom.xos", QStringLiteral("zoom.us"), "Zoom"},
        {"com.google.Chrome.helper", QStringLiteral("Google Chrome Helper"), "Chrome"},
        {"com.apple.avconferenced", std::nullopt, "FaceTime"},
        {"com.example.Recorder", QStringLiteral("Recorder Helper (Plugin)"), "Recorder"},
        {"", std::nullopt, "An app"},
    };
    bool ok = true;
    QStringList got;
    for (const auto& c : cases) {
        const std::optional<QString> name = appName(QString::fromLatin1(c.bundle), c.localized);
        ok = ok && name == QString::fromLatin1(c.want);
        got << shown(name);
    }
    check(QStringLiteral(
              "privacy: apps are named (helpers folded into their app, FaceTime's daemon is "
              "FaceTime)"),
          ok, join(got));
}

void neverAWing(const SelfTest::Reporter& check)
{
    const struct
    {
        QString bundle;
        std::optional<QString> localized;
    } cases[] = {
        {QStringLiteral("com.apple.corespeechd"), QStringLiteral("corespeechd")},
        {QStringLiteral("com.apple.accessibility.heard"), std::nullopt},
        {QString::fromLatin1(Identity::bundleId), QStringLiteral("Ombry")},
    };
    bool ok = true;
    QStringList got;
    for (const auto& c : cases) {
        const std::optional<QString> name = appName(c.bundle, c.localized);
        ok = ok && !name;
        got << shown(name);
    }
    check(QStringLiteral("privacy: Siri, Sound Recognition and Ombry itself are never a wing"), ok,
          join(got));
}

void amber(const SelfTest::Reporter& check)
{
    // the edge itself, just past it, never measured, and the built-in input
    const struct
    {
        quint32 transport;
        double rate;
        bool want;
    } cases[] = {
        {bluetoothLE, 24000, true},
        {bluetooth, 24001, false},
        {bluetooth, 0, false},
        {builtIn, 16000, false},
    };
    bool ok = true;
    QStringList got;
    for (const auto& c : cases) {
        const bool low = lowQuality(c.transport, c.rate);
        ok = ok && low == c.want;
        got << word(low);
    }
    check(QStringLiteral("privacy: amber only for a Bluetooth input MEASURED at 24 kHz or less"),
          ok, join(got));
}

void wingLine(const SelfTest::Reporter& check)
{
    const QString buds = QStringLiteral("Maya's AirPods");
    const QString text = device(buds, bluetooth);
    const QString line = wing({QStringLiteral("Zoom"), QStringLiteral("Zoom"),
                               QStringLiteral("Chrome"), QStringLiteral("Slack")},
                              text);
    check(QStringLiteral("privacy: the wing line"),
          text == buds && line == QStringLiteral("Zoom + Chrome +1 · ") + buds,
          line + QStringLiteral(" / ") + device(buds, builtIn));
}

void verdicts(const SelfTest::Reporter& check)
{
    const Input a{QStringLiteral("A"), true};
    const Input bLive{QStringLiteral("B"), false};
    const Input bMuted{QStringLiteral("B"), true};
    const Input c{QStringLiteral("C"), std::nullopt};
    const struct
    {
        std::vector<Input> inputs;
        Verdict want;
    } cases[] = {
        {{}, Verdict::none()},
        {{a, bMuted}, Verdict::muted()},
        {{a, bLive}, Verdict::live(QStringLiteral("B"))},
        {{a, c}, Verdict::cantMute(QStringLiteral("C"))},
        {{c, bLive}, Verdict::live(QStringLiteral("B"))},
    };
    bool ok = true;
    QStringList got;
    for (const auto& k : cases) {
        const Verdict v = verdict(k.inputs);
        ok = ok && v == k.want;
        got << v.describe();
    }
    check(QStringLiteral("privacy: MUTED only when every device reads muted; a live one is the "
                         "alarm; else \"can't mute\""),
          ok, join(got));
}

void release(const SelfTest::Reporter& check)
{
    const QDateTime start = QDateTime::fromSecsSinceEpoch(1000, Qt::UTC);
    const struct
    {
        bool capturing;
        std::optional<QDateTime> last;
        QDateTime at;
        bool want;
    } cases[] = {
        {true, start, start, false},
        {false, start, start.addSecs(5), false},
        {false, start, start.addSecs(11), true},
        {false, std::nullopt, start, true},
    };
    bool ok = true;
    QStringList got;
    for (const auto& c : cases) {
        const bool due = releaseDue(c.capturing, c.last, c.at);
        ok = ok && due == c.want;
        got << word(due);
    }
    check(QStringLiteral("privacy: the mute lifts 10 s after the capture stops, never during it"),
          ok, join(got));
}

void camera(const SelfTest::Reporter& check)
{
    const struct
    {
        QStringList micApps;
        std::optional<QString> front;
        QString want;
    } cases[] = {
        {{QStringLiteral("Zoom")},
         QStringLiteral("Safari"),
         QStringLiteral("Camera on · likely Zoom")},
        {{}, QStringLiteral("FaceTime"), QStringLiteral("Camera on · likely FaceTime")},
        {{}, std::nullopt, QStringLiteral("Camera on")},
    };
    bool ok = true;
    QStringList got;
    for (const auto& c : cases) {
        const QString line = cameraLine(c.micApps, c.front);
        ok = ok && line == c.want;
        got << line;
    }
    check(QStringLiteral("privacy: the camera's app is a labelled guess"), ok, join(got));
}

} // namespace

void privacy(const SelfTest::Reporter& check, const QDateTime&)
{
    names(check);
    neverAWing(check);
    amber(check);
    wingLine(check);
    verdicts(check);
    release(check);
    camera(check);
}

} // namespace StageSelfTest
