// The Calendar window's sheet, the meeting card and the Notion section
// offscreen: PNG files beside the test binary (renders/desk/) and what each
// state shows and does.
#include "Desk/calendar/CalendarModel.h"
#include "Desk/calendar/MeetingCardHooks.h"
#include "Desk/calendar/MeetingCardModel.h"
#include "Desk/calendar/views/DeskRow.h"
#include "Desk/calendar/views/DeskSheet.h"
#include "Desk/calendar/views/MeetingCard.h"
#include "Desk/notion/NotionFake.h"
#include "Desk/notion/NotionModel.h"
#include "Desk/notion/views/NotionSection.h"
#include "TestPrint.h"
#include "Tovo/sales/views/BuyerBlock.h"
#include "base/Defaults.h"
#include "base/ServerMoney.h"
#include "fakes/FakeBuyerSource.h"
#include "fakes/FakeCalendarStore.h"
#include "fakes/FakeKeychain.h"
#include "fakes/FakeStrictTimer.h"
#include "fakes/FakeWorkQueue.h"
#include "privacy/VeilCenter.h"
#include "settings/ModeModel.h"
#include "support/Fits.h"
#include "support/Render.h"
#include "support/Until.h"
#include "support/WidgetText.h"
#include "ui/Inks.h"
#include "ui/SheetKit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Kind = NotionModel::State::Kind;

const QTimeZone kZone(QByteArrayLiteral("Europe/Istanbul"));

QDateTime at(int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2026, 10, day), QTime(hour, minute), kZone).toUTC();
}

void save(QWidget& widget, const char* name)
{
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/renders/desk");
    QDir().mkpath(dir);
    EXPECT_TRUE(
        renderWidget(widget).save(dir + u'/' + QLatin1String(name) + QStringLiteral(".png")));
}

CalendarStore::Event event(const char* id, const QDateTime& start, int minutes,
                           const char* calendar = "acc/work")
{
    return {.eventID = QString::fromUtf8(id),
            .calendarID = QString::fromUtf8(calendar),
            .calendarTitle = qstrcmp(calendar, "acc/home") == 0 ? QStringLiteral("Home")
                                                                : QStringLiteral("Work"),
            .title = QString::fromUtf8(id),
            .start = start,
            .end = start.addSecs(minutes * 60)};
}

// The calendar over a fake store, a Notion model without a key, a veil,
// the mode, and buyer hooks over a source of the test's own.
struct DeskViewsRig
{
    std::shared_ptr<FakeCalendarStore::State> state = std::make_shared<FakeCalendarStore::State>();
    QDateTime clock = at(8, 9, 40);
    FakeWorkQueue queue;
    FakeStrictTimer timer;
    std::unique_ptr<Defaults> settings;
    QList<QUrl> opened; // what the calendar and the links asked the desktop to open
    std::unique_ptr<CalendarModel> calendar;
    FakeKeychain keychain;
    std::unique_ptr<Defaults> notionSettings = Defaults::inMemory();
    NotionModel notion{{.keychain = keychain, .settings = *notionSettings}};
    VeilCenter veil{*settings};
    ModeModel mode;
    FakeBuyerSource buyers;
    MeetingCardHooks hooks;
    bool tovoOn = true;
    QList<DeskEvent> openedItems;

    explicit DeskViewsRig(bool on = true, int status = CalendarStore::fullAccess)
        : settings(Defaults::inMemory({{QStringLiteral("desk.calendar.on"), on}}))
    {
        state->status = status;
        state->calendars = {
            {.id = "acc/work", .title = "Work", .source = "acc", .color = "#3478F6"},
            {.id = "acc/home", .title = "Home", .source = "acc"}};
        state->events = {
            event("Standup", at(8, 9, 0), 15), // ended
            event("Notary", at(8, 11, 0), 30),
            event("Lunch with Nadia", at(8, 13, 0), 60, "acc/home"),
            event("Site visit", at(9, 10, 0), 60),
        };
        state->events[1].url = QStringLiteral("https://zoom.us/j/123456");
        calendar = std::make_unique<CalendarModel>(
            CalendarServices{.openStore = FakeCalendarStore::opener(state),
                             .queue = queue,
                             .timer = timer,
                             .settings = *settings,
                             .now = [this] { return clock; },
                             .zone = [] { return kZone; },
                             .openUrl =
                                 [this](const QUrl& url) {
                                     opened << url;
                                     return true;
                                 },
                             .readInPlace = true});
        calendar->start();
        hooks.tovoOn = [this] { return tovoOn; };
        hooks.hasBuyer = [this](const QString& id) { return !buyers.match(id).isNobody(); };
        hooks.buyerBlock = [this](const DeskEvent& e, bool veiled) -> QWidget* {
            return new BuyerBlock(
                e, veiled,
                {.source = &buyers,
                 .veil = &veil,
                 .signedIn = [] { return true; },
                 .links = {.webURL = [](const QString&) { return std::optional<QUrl>(); },
                           .open = [](const QUrl&) {},
                           .beep = [] {}}});
        };
        hooks.buyersChanged = [this](QObject* context, std::function<void()> changed) {
            QObject::connect(&buyers, &BuyerSource::matchesChanged, context, std::move(changed));
        };
    }

    std::unique_ptr<DeskSheet> sheet()
    {
        return std::make_unique<DeskSheet>(
            DeskSheet::Services{.calendar = calendar.get(),
                                .notion = &notion,
                                .veil = &veil,
                                .mode = &mode,
                                .hooks = &hooks,
                                .now = [this] { return clock; },
                                .open = [this](const DeskEvent& e) { openedItems << e; },
                                .openUrl = [this](const QUrl& url) { opened << url; }});
    }

    QString id(const char* eventID) const
    {
        for (const DeskEvent& e : calendar->events())
            if (e.ekID == QLatin1String(eventID))
                return e.id;
        return {};
    }
};

QStringList rowTitles(const DeskSheet& sheet)
{
    QStringList out;
    for (const DeskRow* row : sheet.rows())
        for (const ElidedLabel* l : row->findChildren<ElidedLabel*>())
            out << l->text();
    return out;
}

QAbstractButton* buttonIn(const QWidget& root, const QString& text)
{
    showPending();
    for (QAbstractButton* b : root.findChildren<QAbstractButton*>())
        if (b->text() == text && b->isVisibleTo(&root))
            return b;
    return nullptr;
}

TEST(DeskSheet, SwitchedOffItPromisesTheCalendarAndAsksForIt)
{
    DeskViewsRig r(false);
    auto sheet = r.sheet();
    save(*sheet, "calendar-switch-off");
    const QStringList texts = shownTexts(*sheet);
    EXPECT_FALSE(texts.contains(QStringLiteral("Today"))) << "no agenda without calendar or key";
    EXPECT_TRUE(texts.contains(QStringLiteral("Your calendar in the notch")));
    const QString full = QStringLiteral(
        "The next meeting beside the clock, a reminder 10 and 2 minutes before, one click to join "
        "— and, before a buyer visit, his TOVO file. Ombry reads its calendar folder on this "
        "computer.");
    EXPECT_TRUE(texts.contains(full));
    EXPECT_TRUE(texts.contains(QStringLiteral("Notion"))) << "the section under the divider";

    // "Show my calendar" turns it on; with access granted the calendars follow
    buttonIn(*sheet, QStringLiteral("Show my calendar"))->click();
    EXPECT_TRUE(r.calendar->enabled());
    EXPECT_TRUE(shownTexts(*sheet).contains(QStringLiteral("Calendars")));

    // in the simple mode, or with the platform off, no buyer clause
    DeskViewsRig simple(false);
    simple.tovoOn = false;
    EXPECT_TRUE(shownTexts(*simple.sheet())
                    .contains(QStringLiteral("The next meeting beside the clock, a reminder 10 and "
                                             "2 minutes before, one click to join. Ombry reads its "
                                             "calendar folder on this computer.")));
}

TEST(DeskSheet, RefusedAccessPointsAtTheCalendarFolder)
{
    for (const int status : {int(CalendarStore::denied), int(CalendarStore::restricted),
                             int(CalendarStore::writeOnly)}) {
        SCOPED_TRACE(status);
        DeskViewsRig r(true, status);
        auto sheet = r.sheet();
        if (status == CalendarStore::denied)
            save(*sheet, "calendar-access-denied");
        const QStringList texts = shownTexts(*sheet);
        EXPECT_TRUE(texts.contains(QStringLiteral("Calendar access is off")));
        EXPECT_FALSE(texts.contains(QStringLiteral("Today")));
        buttonIn(*sheet, QStringLiteral("Open Calendar Folder"))->click();
        EXPECT_EQ(r.opened, QList<QUrl>{QUrl(QStringLiteral("file:///store/"))});
    }
}

TEST(DeskSheet, TheAgendaListsWhatIsLeftAndTheCalendarsCanBeHidden)
{
    DeskViewsRig r;
    r.buyers.matches[r.id("Notary")] =
        BuyerMatch::one(QStringLiteral("c1"), QStringLiteral("Nadia Kerr"), QString());
    auto sheet = r.sheet();
    ASSERT_FALSE(sheet->showCalendars());
    buttonIn(*sheet, QStringLiteral("Calendars"))->click();
    EXPECT_TRUE(sheet->showCalendars());
    save(*sheet, "calendar-listed");

    EXPECT_EQ(rowTitles(*sheet), (QStringList{"Notary", "Lunch with Nadia", "Site visit"}));
    const DeskRow* notary = sheet->rows().first();
    EXPECT_TRUE(notary->joinButton());
    EXPECT_FALSE(sheet->rows().at(1)->joinButton());
    QStringList tips;
    for (const QLabel* l : notary->findChildren<QLabel*>())
        if (!l->toolTip().isEmpty())
            tips << l->toolTip();
    EXPECT_EQ(tips, QStringList{"An TOVO buyer"});

    // a click on the row opens the item; Join opens the meeting's link
    QTest::mouseClick(sheet->rows().at(1), Qt::LeftButton, {}, QPoint(40, 5));
    ASSERT_EQ(r.openedItems.size(), 1);
    EXPECT_EQ(r.openedItems.first().title, QStringLiteral("Lunch with Nadia"));
    sheet->rows().first()->joinButton()->click();
    EXPECT_EQ(r.opened, QList<QUrl>{QUrl(QStringLiteral("https://zoom.us/j/123456"))});

    // unchecking a calendar keeps it listed and its events leave after the reload
    auto* home = qobject_cast<QCheckBox*>(buttonIn(*sheet, QStringLiteral("Home")));
    ASSERT_TRUE(home);
    home->click();
    r.queue.advance(1);
    EXPECT_EQ(rowTitles(*sheet), (QStringList{"Notary", "Site visit"}));
    home = qobject_cast<QCheckBox*>(buttonIn(*sheet, QStringLiteral("Home")));
    ASSERT_TRUE(home);
    EXPECT_FALSE(home->isChecked());
    EXPECT_TRUE(sheet->showCalendars()) << "the group stays open across the rebuild";

    // in the simple mode the badge goes, whatever the watch matched
    r.mode.set(OmbryMode::simple);
    tips.clear();
    for (const QLabel* l : sheet->rows().first()->findChildren<QLabel*>())
        if (!l->toolTip().isEmpty())
            tips << l->toolTip();
    EXPECT_TRUE(tips.isEmpty());
    r.mode.set(OmbryMode::full);
}

TEST(DeskSheet, UnderTheVeilTitlesReadMeetingAndTheRestStays)
{
    DeskViewsRig r;
    r.veil.setManual(true);
    auto sheet = r.sheet();
    save(*sheet, "calendar-veiled");
    EXPECT_EQ(rowTitles(*sheet), (QStringList{"Meeting", "Meeting", "Meeting"}));
    EXPECT_TRUE(sheet->rows().first()->joinButton());
    r.veil.setManual(false);
    EXPECT_EQ(rowTitles(*sheet), (QStringList{"Notary", "Lunch with Nadia", "Site visit"}));
}

// The widest times a row shows, in the window's own width: none is cut.
TEST(DeskSheet, EveryTimeFitsItsColumn)
{
    DeskViewsRig r;
    r.state->events = {
        event("Review", at(8, 9, 30), 360),    // now · until 15:30
        event("Notary", at(8, 9, 48), 30),     // in 8 min
        event("Site visit", at(9, 10, 0), 60), // 10:00, tomorrow
    };
    r.calendar->reload();
    r.queue.advance(1);
    auto sheet = r.sheet();
    ASSERT_EQ(sheet->rows().size(), 3);
    save(*sheet, "calendar-times");
    EXPECT_TRUE(shownLabel(*sheet, QStringLiteral("now · until 15:30")));
    const QStringList faults = unfit(*sheet);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    // the titles still start in one column
    const auto titleX = [](const DeskRow* row) {
        return row->findChild<ElidedLabel*>()->mapTo(row, QPoint(0, 0)).x();
    };
    EXPECT_EQ(titleX(sheet->rows().at(0)), titleX(sheet->rows().at(1)));
    EXPECT_EQ(titleX(sheet->rows().at(0)), titleX(sheet->rows().at(2)));
}

// ---- the meeting card ----

struct CardRig : DeskViewsRig
{
    MeetingCardModel model;
    QList<QUrl> joined;

    std::unique_ptr<MeetingCard> card()
    {
        return std::make_unique<MeetingCard>(
            model, MeetingCard::Services{.calendar = calendar.get(),
                                         .notion = &notion,
                                         .veil = &veil,
                                         .mode = &mode,
                                         .hooks = &hooks,
                                         .now = [this] { return clock; },
                                         .open = [this](const QUrl& url) { joined << url; }});
    }
};

TEST(MeetingCard, AnEventNoLongerThereSaysSo)
{
    CardRig r;
    r.model.setEventID(QStringLiteral("gone@1"));
    auto card = r.card();
    save(*card, "meeting-gone");
    EXPECT_EQ(shownTexts(*card), QStringList{"This event is no longer on your calendar"});
    EXPECT_FALSE(card->event());
}

TEST(MeetingCard, NobodyMatchedShowsTheMeetingAndTheSentence)
{
    CardRig r;
    r.model.setEventID(r.id("Notary"));
    auto card = r.card();
    save(*card, "meeting-nobody");
    EXPECT_EQ(shownTexts(*card), (QStringList{"Notary", "11:00 · Work", "Join Zoom",
                                              "Show in Files", "No TOVO buyer in this event"}));
    buttonIn(*card, QStringLiteral("Join Zoom"))->click();
    EXPECT_EQ(r.joined, QList<QUrl>{QUrl(QStringLiteral("https://zoom.us/j/123456"))});
    buttonIn(*card, QStringLiteral("Show in Files"))->click();
    EXPECT_EQ(r.opened, QList<QUrl>{QUrl(QStringLiteral("file:///store/acc/work"))});

    // the platform off, or the simple mode: no buyer part at all
    r.tovoOn = false;
    r.model.setEventID(r.id("Site visit"));
    EXPECT_FALSE(shownTexts(*card).contains(QStringLiteral("No TOVO buyer in this event")));
}

TEST(MeetingCard, TwoCandidatesAndAnotherMeetingInPlace)
{
    CardRig r;
    r.model.setEventID(r.id("Notary"));
    r.buyers.matches[r.id("Notary")] =
        BuyerMatch::many({{QStringLiteral("c1"), QStringLiteral("Nadia Kerr")},
                          {QStringLiteral("c2"), QStringLiteral("Omar Haddad")}});
    auto card = r.card();
    save(*card, "meeting-candidates");
    EXPECT_TRUE(shownTexts(*card).contains(QStringLiteral("Which buyer is this?")));

    r.model.setEventID(r.id("Site visit"));
    EXPECT_EQ(card->event()->title, QStringLiteral("Site visit"));
    EXPECT_FALSE(shownTexts(*card).contains(QStringLiteral("Which buyer is this?")));
}

TEST(MeetingCard, OneBuyerWithAnOverdueSaleInTerracotta)
{
    CardRig r;
    const QString id = r.id("Notary");
    r.model.setEventID(id);
    r.buyers.matches[id] = BuyerMatch::one(QStringLiteral("c1"), QStringLiteral("Nadia Kerr"),
                                           QStringLiteral("Nadia"));
    WhoDTO::Sale sale;
    sale.unit = QStringLiteral("B7");
    sale.project = QStringLiteral("Cedar Court");
    sale.price = ServerMoney{Decimal::integer(250000)};
    sale.paid = ServerMoney{Decimal::integer(100000)};
    sale.balance = ServerMoney{Decimal::integer(150000)};
    sale.overdue = WhoDTO::Late{.amount = ServerMoney{Decimal::integer(4000)}, .days = 12};
    r.buyers.briefs[id] = MeetingBrief::answer(WhoDTO{.sales = QList{sale}});
    auto card = r.card();
    save(*card, "meeting-buyer-overdue");
    const QStringList texts = shownTexts(*card);
    EXPECT_TRUE(texts.contains(QStringLiteral("matched on “Nadia”")));
    const qsizetype overdue = texts.indexOf(QStringLiteral("Overdue"));
    ASSERT_GE(overdue, 0);
    EXPECT_EQ(textColor(shownLabel(*card, texts.at(overdue + 1))), TovoInk::terracotta());

    // the veil comes up: the card is made again, masked
    r.veil.setManual(true);
    const QStringList veiled = shownTexts(*card);
    EXPECT_TRUE(veiled.contains(QStringLiteral("Meeting")));
    EXPECT_TRUE(veiled.contains(QStringLiteral("N.K.")));
    EXPECT_FALSE(veiled.contains(QStringLiteral("matched on “Nadia”")));
}

// ---- the Notion section ----

class NotionSectionTest : public testing::Test
{
protected:
    NotionFake api;
    FakeKeychain keychain;
    std::unique_ptr<Defaults> settings = Defaults::inMemory();
    QList<QUrl> opened;
    std::unique_ptr<NotionModel> model;
    std::unique_ptr<NotionSection> section;

    void SetUp() override
    {
        ASSERT_TRUE(api.server.listening());
        settings->set(QStringLiteral("desk.notion.api"), api.base());
        model = std::make_unique<NotionModel>(NotionServices{
            .keychain = keychain,
            .settings = *settings,
            .extraAuthorities = {api.server.identity().certificate},
            .now = [] { return QDateTime(QDate(2026, 10, 8), QTime(9, 0), Qt::UTC); },
            .zone = [] { return QTimeZone::utc(); },
            .keepsNotion = [] { return true; },
            .porcelain = [] { return false; }});
        section = std::make_unique<NotionSection>(NotionSection::Services{
            .model = model.get(), .settings = settings.get(), .openUrl = [this](const QUrl& url) {
                opened << url;
            }});
        section->setAttribute(Qt::WA_DontShowOnScreen);
        section->show();
    }

    bool settle()
    {
        const bool settled =
            until([this] { return !model->reading() && model->state().kind != Kind::checking; });
        // a rebuild's new rows are shown by queued calls, which the last turn may not have run
        QCoreApplication::sendPostedEvents();
        return settled;
    }
};

TEST_F(NotionSectionTest, WithoutAKeyItExplainsAndTakesOne)
{
    save(*section, "notion-no-key");
    const QStringList texts = shownTexts(*section);
    EXPECT_TRUE(texts.contains(QStringLiteral("Open Notion integrations")));
    EXPECT_FALSE(section->databases());
    EXPECT_EQ(section->keyField()->echoMode(), QLineEdit::Password);
    section->button(QStringLiteral("Open Notion integrations"))->click();
    EXPECT_EQ(opened,
              QList<QUrl>{QUrl(QStringLiteral("https://www.notion.so/profile/integrations"))});

    // blanks keep Connect off; Return empties the field and sends nothing
    QTest::keyClicks(section->keyField(), QStringLiteral("   "));
    EXPECT_FALSE(section->connectButton()->isEnabled());
    QTest::keyClick(section->keyField(), Qt::Key_Return);
    EXPECT_TRUE(section->keyField()->text().isEmpty());
    EXPECT_EQ(model->state().kind, Kind::off);
    EXPECT_TRUE(api.server.received.isEmpty());
}

TEST_F(NotionSectionTest, ARefusedKeyShowsTheModelsMessageAboveAFreshField)
{
    api.me = {.status = 401, .body = "{}"};
    QTest::keyClicks(section->keyField(), QStringLiteral("secret_abc"));
    EXPECT_TRUE(section->connectButton()->isEnabled());
    section->connectButton()->click();
    EXPECT_TRUE(section->keyField()->text().isEmpty()) << "cleared at the submit";
    EXPECT_FALSE(section->connectButton()->isEnabled()) << "nothing typed, or checking";
    ASSERT_TRUE(settle());
    save(*section, "notion-failed");
    const QString message = model->state().text;
    const QLabel* shown = shownLabel(*section, message);
    ASSERT_TRUE(shown) << message.toStdString();
    EXPECT_EQ(textColor(shown), TovoInk::terracotta());
    EXPECT_TRUE(section->keyField()->isVisibleTo(section.get()));
}

TEST_F(NotionSectionTest, ReadyItListsTheDatabasesWithTheirDateChoice)
{
    using Json = NotionFake::Json;
    const auto date = [](const char* id, const char* name) {
        return Json{{"id", id}, {"name", name}, {"type", "date"}, {"date", Json::object()}};
    };
    Json three = {{"object", "data_source"},
                  {"id", "s1"},
                  {"title", Json::array({{{"plain_text", "Visits"}}})},
                  {"properties",
                   {{"Planned", date("d1", "Planned")},
                    {"Deadline", date("d2", "Deadline")},
                    {"Signed", date("d3", "Signed")}}}};
    Json one = {{"object", "data_source"},
                {"id", "s2"},
                {"title", Json::array({{{"plain_text", "Tasks"}}})},
                {"properties", {{"Due", date("d9", "Due")}}}};
    api.sources = {three, one};
    model->connect(QStringLiteral("secret_abc"));
    ASSERT_TRUE(settle());
    ASSERT_EQ(model->state().kind, Kind::ready);
    ASSERT_TRUE(section->databases());
    section->databases()->setExpanded(true);
    save(*section, "notion-ready");

    const QList<QComboBox*> menus = section->findChildren<QComboBox*>();
    QComboBox* menu = nullptr;
    for (QComboBox* m : menus)
        if (m->isVisibleTo(section.get()))
            menu = m;
    ASSERT_TRUE(menu) << "one menu: the source with one date shows its name";
    EXPECT_EQ(menu->count(), 3);
    EXPECT_EQ(menu->toolTip(), QStringLiteral("Which date puts a page on your agenda"));
    const QList<NotionSource> sources = model->sources();
    const auto visits = std::find_if(sources.cbegin(), sources.cend(),
                                     [](const NotionSource& s) { return s.id == u"s1"; });
    ASSERT_NE(visits, sources.cend());
    const std::optional<NotionProp> picked = NotionModel::chosenDate(*visits, model->dateChoice());
    ASSERT_TRUE(picked);
    EXPECT_EQ(menu->currentData().toString(), picked->id);
    EXPECT_TRUE(shownTexts(*section).contains(QStringLiteral("Due")));

    const int other = menu->findData(QStringLiteral("d3"));
    ASSERT_GE(other, 0);
    menu->setCurrentIndex(other);
    emit menu->activated(other);
    EXPECT_EQ(model->dateChoice().value(QStringLiteral("s1")), QStringLiteral("d3"));

    auto* tasks = qobject_cast<QCheckBox*>(buttonIn(*section, QStringLiteral("Tasks")));
    ASSERT_TRUE(tasks);
    tasks->click();
    EXPECT_TRUE(model->hidden().contains(QStringLiteral("s2")));
    EXPECT_TRUE(buttonIn(*section, QStringLiteral("Tasks"))) << "the row stays";
}

} // namespace
