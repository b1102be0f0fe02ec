#include "settingswindow/PromisesSelfTest.h"

#include "Desk/calendar/MeetingPillText.h"
#include "Desk/calendar/views/DeskSheet.h"
#include "Desk/calls/CallEars.h"
#include "Desk/calls/CallRules.h"
#include "Desk/screen/PhoneRules.h"
#include "Desk/wifi/WifiQRRules.h"
#include "cards/AllRules.h"
#include "cards/Essentials.h"
#include "pills/MeetingPill.h"
#include "settingswindow/SettingsPage.h"
#include "settingswindow/TryItRules.h"

#include <QDateTime>

#include <optional>

namespace PromisesSelfTest {

namespace {

const QString kMeetingLine =
    QStringLiteral("Two minutes before a call, Join drops under the notch; open it and Today "
                   "shows the meeting.");

void numbers(const SelfTest::Reporter& check)
{
    const std::pair<const char*, const char*> codes[] = {
        {"FR", "33"}, {"fr", "33"}, {"LB", "961"}, {"US", "1"}, {"ZZ", "961"}};
    bool codesOk = true;
    for (const auto& [region, code] : codes)
        if (PhoneRules::callingCode(QString::fromLatin1(region)) != QLatin1String(code)) {
            codesOk = false;
            break;
        }
    check(QStringLiteral("promises numbers: the region's calling code from a short list, "
                         "Lebanon's when unknown"),
          codesOk, {});

    struct Row
    {
        const char* text;
        const char* country;
        std::optional<QString> form;
    };
    const Row rows[] = {
        {"06 00 00 00 01", "33", QStringLiteral("33600000001")},
        {"06 00 00 00 01", "961", std::nullopt},
        {"79-000-111", "33", std::nullopt},
        {"+961 79 000 111", "33", QStringLiteral("96179000111")},
        {"+961 0 000 222", "33", std::nullopt},
        {"03 000 222", "961", QStringLiteral("9613000222")},
        {"(212) 555-0100", "1", QStringLiteral("12125550100")},
        {"011 33 6 00 00 00 01", "1", QStringLiteral("33600000001")},
        {"012 555 0100", "1", std::nullopt},
        {"06 0000 0001", "39", QStringLiteral("390600000001")},
        {"2026-114", "33", std::nullopt},
        {"12.03.2026", "33", std::nullopt},
        {"+1 012 555 0100", "961", std::nullopt},
    };
    QStringList wrong;
    for (const Row& row : rows) {
        const QString text = QString::fromUtf8(row.text);
        const QString country = QString::fromLatin1(row.country);
        if (PhoneRules::international(text, country) != row.form)
            wrong << text + QStringLiteral(" [") + country + u']';
    }
    const QStringList found =
        PhoneRules::find(QStringLiteral("Call 06 00 00 00 01 or +961 79 000 111. Invoice 2026-114"),
                         QStringLiteral("33"));
    const bool foundOk = wrong.isEmpty() && found == QStringList{QStringLiteral("33600000001"),
                                                                 QStringLiteral("96179000111")};
    check(QStringLiteral("promises numbers: a French number is read in France, a Lebanese one "
                         "anywhere; a bare number only in Lebanon or North America"),
          wrong.isEmpty() && foundOk,
          wrong.join(QStringLiteral(" | ")) + QStringLiteral(" / ") + found.join(QLatin1Char(' ')));
}

void names(const SelfTest::Reporter& check)
{
    const QString user = CallEars::fullUserName();
    const QStringList words = user.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString direct = words.isEmpty() ? QString() : words.first();
    const bool firstOk =
        CallRules::firstName(QStringLiteral("Solario Dal Verin")) == QStringLiteral("Solario") &&
        CallRules::firstName(QStringLiteral("Zirano")) == QStringLiteral("Zirano") &&
        CallRules::firstName(QString()).isEmpty() && CallRules::firstName(user) == direct;
    check(QStringLiteral("promises names: the default is the first name of this Mac's user"),
          firstOk, {});

    const QString shortWord =
        QStringLiteral("Ek Dorval").split(QLatin1Char(' '), Qt::SkipEmptyParts).first();
    bool namesOk = CallRules::names(QString()).isEmpty();
    namesOk = namesOk && CallRules::names(shortWord).isEmpty();
    namesOk = namesOk && CallRules::names(QStringLiteral("Vela, Zirano")) ==
                             QStringList{QStringLiteral("vela"), QStringLiteral("zirano")};
    check(QStringLiteral("promises names: an empty or too-short list listens for nobody "
                         "(Settings asks for a name)"),
          namesOk, {});
}

void samples(const SelfTest::Reporter& check)
{
    int count = 0;
    QStringList wrong;
    for (const SettingsPage page : SettingsPages::all) {
        const std::optional<SettingsPages::Demo> demo = SettingsPages::demo(page);
        if (!demo)
            continue;
        ++count;
        const QString line = TryItRules::line(demo->line);
        if (!line.toLower().contains(QStringLiteral("sample")) ||
            TryItRules::invitesGesture(demo->title) || TryItRules::invitesGesture(line))
            wrong << toRaw(page);
    }
    const bool rulesOk =
        TryItRules::line(QStringLiteral("Heard by your Mac")) ==
            QStringLiteral("Heard by your Mac · sample") &&
        TryItRules::line(QStringLiteral("Quiet · this is a sample")) ==
            QStringLiteral("Quiet · this is a sample") &&
        TryItRules::invitesGesture(QStringLiteral("“See you tomorrow at 10” · click to copy")) &&
        TryItRules::invitesGesture(QStringLiteral("Heard by your Mac · nod to open"));
    check(QStringLiteral("promises samples: every 'Try it' pill is marked a sample and invites "
                         "no click, tap, nod or drag"),
          count > 8 && wrong.isEmpty() && rulesOk,
          wrong.isEmpty() ? QString::number(count) + QStringLiteral(" samples")
                          : QStringLiteral("wrong: ") + wrong.join(QStringLiteral(", ")));
}

QStringList callItems(bool callLive)
{
    for (const AllRules::Group& group : AllRules::groups(
             {.callLive = callLive, .tovoOn = false, .tovoRow = true, .claudeCode = false}))
        if (group.moment == AllRules::Moment::call)
            return group.items;
    return {};
}

} // namespace

void run(const SelfTest::Reporter& check)
{
    numbers(check);
    names(check);
    samples(check);

    const QStringList during = AllRules::shownNow(callItems(true), true);
    const QStringList without = callItems(false);
    check(QStringLiteral("promises: during a call All doesn't offer Mirror (it refuses a call's "
                         "camera); without one it is there"),
          !during.contains(QStringLiteral("Mirror")) &&
              during.contains(QStringLiteral("Prompter")) &&
              during.contains(QStringLiteral("On hold")) && !during.isEmpty() &&
              during.first() == QStringLiteral("This call") &&
              without.contains(QStringLiteral("Mirror")),
          during.join(QStringLiteral(", ")) + QStringLiteral(" / ") +
              without.join(QStringLiteral(", ")));

    const QString lower = kMeetingLine.toLower();
    bool heroOk = false;
    for (const Essentials::Hero& hero : Essentials::heroes())
        if (hero.id == QStringLiteral("meeting"))
            heroOk = hero.line == kMeetingLine;
    check(QStringLiteral("promises: the meeting's line says what happens — Join under the notch, "
                         "Today when opened — never that the notch opens by itself"),
          !lower.contains(QStringLiteral("opens on it")) &&
              !lower.contains(QStringLiteral("by itself")) &&
              lower.contains(QStringLiteral("join")) && lower.contains(QStringLiteral("today")) &&
              heroOk,
          kMeetingLine);

    const QDateTime now = QDateTime::currentDateTimeUtc();
    const auto pill = [&now](double in, DeskClock::Phase phase) {
        return MeetingPill{.eventID = QStringLiteral("e"),
                           .title = QStringLiteral("Visit"),
                           .start = now.addMSecs(qint64(in * 1000)),
                           .phase = phase,
                           .buyer = std::nullopt,
                           .candidates = 0,
                           .hasLink = true};
    };
    const QString soon = MeetingPillText::line(pill(110, DeskClock::Phase::starting), false, now);
    const QString later = MeetingPillText::line(pill(600, DeskClock::Phase::upcoming), false, now);
    check(QStringLiteral("promises: the meeting line's two minutes is when the pill is Join "
                         "(T−2), not the T−10 reminder"),
          lower.startsWith(QStringLiteral("two minutes")) &&
              soon.toLower().contains(QStringLiteral("join")) &&
              !later.toLower().contains(QStringLiteral("join")),
          later + QStringLiteral(" / ") + soon);

    const QString plain = DeskSheetText::promise(false);
    const QString withTovo = DeskSheetText::promise(true);
    check(QStringLiteral("promises: the Calendar window promises TOVO's file before a visit only "
                         "where TOVO is on"),
          !plain.contains(QStringLiteral("TOVO")) && withTovo.contains(QStringLiteral("TOVO")) &&
              plain.endsWith(DeskSheetText::kClosing),
          {});

    check(QStringLiteral("promises: Guest Wi-Fi's Save shows the network just typed; anywhere "
                         "else, the network the Mac is on"),
          WifiQRRules::typedFirst(true, QStringLiteral("Guest")) &&
              !WifiQRRules::typedFirst(true, QStringLiteral("  ")),
          {});
}

} // namespace PromisesSelfTest
