#include "selftest/IdeasMoreSelfTest.h"

#include "Desk/audio/AudioChecks.h"
#include "Desk/calls/CallChecks.h"
#include "Desk/nearby/NearbyChecks.h"
#include "Desk/prompter/PrompterChecks.h"
#include "Desk/screen/DoneRules.h"
#include "Desk/screen/PhoneRules.h"
#include "Desk/wifi/WifiAuto.h"
#include "cards/ToolsChecks.h"
#include "platform/audio/SoundClassifier.h"

#include <limits>

namespace IdeasMoreSelfTest {
namespace {

// ideas 2: the still-detector, the saying of a window that never moved, and
// the front window.
void doneWatch(const SelfTest::Reporter& report)
{
    const QByteArray base(2560, char(200));
    QByteArray moved = base;
    for (int i = 0; i < 10; ++i)
        moved[i] = char(40);
    QByteArray blink = moved;
    blink[500] = char(0);

    DoneRules::Watch first;
    QStringList results;
    std::vector<bool> got;
    for (const QByteArray* frame :
         std::initializer_list<const QByteArray*>{&base, &moved, &blink, &moved, &blink}) {
        got.push_back(first.frame(*frame, 2, 6));
        results << (got.back() ? QStringLiteral("true") : QStringLiteral("false"));
    }
    DoneRules::Watch second;
    bool never = true;
    for (int i = 0; i < 10; ++i)
        never = !second.frame(base, 2, 6) && never;
    report(
        QStringLiteral("ideas 2: done = it moved, then stayed still (a blinking cursor is still); "
                       "a window that never moved never is"),
        got == std::vector<bool>{false, false, false, false, true} && never &&
            DoneRules::changed(base, moved) == 10,
        u'[' + results.join(QStringLiteral(", ")) + u']');
    report(
        QStringLiteral("ideas 2: a window that hasn't moved since the tap is said once (it doesn't "
                       "wait in silence); one that moved isn't"),
        second.idle(6) && !first.idle(6), {});

    using Window = WindowList::Window;
    const std::vector<Window> windows = {
        {.bounds = QRectF(0, 0, 600, 400),
         .ownerPID = 999,
         .ownerName = "Ombry",
         .number = 1,
         .title = "Build"},
        {.layer = WindowList::panelLayer,
         .bounds = QRectF(0, 0, 600, 30),
         .ownerPID = 42,
         .ownerName = "Menu",
         .number = 2,
         .title = "Build"},
        {.bounds = QRectF(0, 0, 50, 400),
         .ownerPID = 42,
         .ownerName = "Sliver",
         .number = 3,
         .title = "Build"},
        {.bounds = QRectF(0, 0, 800, 600),
         .ownerPID = 42,
         .ownerName = "Xcode",
         .number = 7,
         .title = "Build"},
    };
    const std::optional<DoneRules::Target> chosen = DoneRules::front(windows, 999);
    report(
        QStringLiteral("ideas 2: the window watched is the front one that isn't Ombry's, a menu or "
                       "a sliver"),
        chosen && chosen->id == 7 && chosen->owner == u"Xcode" && chosen->title == u"Build",
        SelfTest::optionalOf(chosen ? std::optional<QString>(QString::number(chosen->id))
                                    : std::nullopt));
}

// ideas 14: phone numbers in international form, never a date or an invoice.
void phoneNumbers(const SelfTest::Reporter& report)
{
    struct Row
    {
        const char* text;
        const char* form; // "" for none
    };
    const Row rows[] = {
        {"+961 79 000 111", "96179000111"},
        {"03 000 222", "9613000222"},
        {"79-000-111", "96179000111"},
        {"0033 6 00 00 00 01", "33600000001"},
        {"+33 6 00 00 00 01", "33600000001"},
        {"00961 3 000222", "9613000222"},
        {"96179000111", "96179000111"},
        {"12.03.2026", ""},
        {"1234567", ""},
        {"02 000 222", ""},
        {"+961 0 000 222", ""},
    };
    const QString country = QStringLiteral("961");
    QStringList wrong;
    for (const Row& row : rows) {
        const std::optional<QString> form =
            PhoneRules::international(QString::fromUtf8(row.text), country);
        if (form.value_or(QString()) != QLatin1String(row.form))
            wrong << QString::fromUtf8(row.text);
    }
    const QStringList found = PhoneRules::find(
        QStringLiteral("Call Zirano on 03 000 222 or +961 79 000 111 (office). Invoice 2026-114, "
                       "12.03.2026"),
        country);
    const bool ok =
        wrong.isEmpty() &&
        found == QStringList{QStringLiteral("9613000222"), QStringLiteral("96179000111")} &&
        PhoneRules::pretty(QStringLiteral("96179000111")) == u"+961 79 000 111" &&
        PhoneRules::pretty(QStringLiteral("9613000222")) == u"+961 3 000 222" &&
        PhoneRules::pretty(QStringLiteral("33600000001")) == u"+33600000001";
    report(QStringLiteral(
               "ideas 14: every phone number written the international way (961 when it has "
               "no country), never a date or an invoice"),
           ok, wrong.join(QStringLiteral(" | ")) + QStringLiteral(" / ") + found.join(u' '));
}

// ideas 16: the security word of each kind of network, in the platform's codes.
void wifiWords(const SelfTest::Reporter& report)
{
    using WifiAutoRules::kind;
    const bool ok = kind(0) == QLatin1String("nopass") && kind(14) == QLatin1String("nopass") &&
                    kind(4) == QLatin1String("WPA") && kind(11) == QLatin1String("WPA") &&
                    kind(1) == QLatin1String("WEP") && !kind(9) &&
                    !kind(std::numeric_limits<qint64>::max());
    report(QStringLiteral("ideas 16: an open network is a code at once, a password one needs its "
                          "password, a company one has no code"),
           ok, {});
}

} // namespace

void run(const SelfTest::Reporter& report)
{
    prompter(report);
    microphone(report);
    houseSounds(report);
    // a build without a classifier has no labels to read: that says nothing of the rules
    if (SoundClassifier::available())
        classifierLabels(report);
    nods(report);
    headAnswers(report);
    talk(report);
    names(report);
    holdMusic(report);
    todos(report);
    doneWatch(report);
    phoneNumbers(report);
    nearby(report);
    wifiWords(report);
    mixing(report);
    tools(report);
}

} // namespace IdeasMoreSelfTest
