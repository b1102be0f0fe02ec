// The feature pages of the settings window: the order of what each switch
// does, the Full-only rows following the mode, the clipboard switch, the
// prompter's one editor, the Windows footer and the rate field.
#include "Desk/audio/HoldWatch.h"
#include "Desk/prompter/PrompterEditor.h"
#include "ProbeRig.h"
#include "QuietNearby.h"
#include "base/Defaults.h"
#include "base/DefaultsChanges.h"
#include "fakes/FakeIdleTime.h"
#include "fakes/FakePasteboard.h"
#include "fakes/FakeWindowSystem.h"
#include "fakes/FakeWorkQueue.h"
#include "fakes/ScriptedSoundClassifier.h"
#include "history/ClipboardModel.h"
#include "pills/NotePill.h"
#include "settings/ModeModel.h"
#include "settingswindow/CallsPage.h"
#include "settingswindow/CopyPage.h"
#include "settingswindow/DayPage.h"
#include "settingswindow/HeadphonesPage.h"
#include "settingswindow/NearbyPage.h"
#include "settingswindow/PageBinds.h"
#include "settingswindow/PageView.h"
#include "settingswindow/PrompterPage.h"
#include "settingswindow/ScreenPage.h"
#include "shelf/WindowStash.h"
#include "ui/SettingsKit.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace {

class FeaturePages : public testing::Test
{
public:
    void SetUp() override
    {
        clear();
        ModeModel::shared().set(OmbryMode::full);
        // each write of the standard domain, in order with the services' calls
        QObject::connect(&DefaultsChanges::shared(), &DefaultsChanges::changed, &context,
                         [this](const QString& key) { log << QStringLiteral("set ") + key; });
    }
    void TearDown() override
    {
        ModeModel::shared().set(OmbryMode::full);
        QLocale::setDefault(QLocale::c());
        clear();
    }
    static void clear()
    {
        for (const QString& key : Defaults::standard().keys())
            Defaults::standard().remove(key);
    }
    std::function<void()> record(const QString& call)
    {
        return [this, call] { log << call; };
    }

    QObject context;
    QStringList log;
    QuietNearby quiet;
};

bool subShows(const SRow* row, const QString& text)
{
    return row->subLabel() && !row->subLabel()->isHidden() && row->subLabel()->text() == text;
}

TEST_F(FeaturePages, EachSwitchWritesItsKeyThenCallsAndOnTheWayOffOnlyStops)
{
    struct Case
    {
        const char* name;
        std::function<QWidget*(FeaturePages&)> make;
        std::function<SSwitch*(QWidget*)> toggle;
        QStringList on;  // after a click on
        QStringList off; // after a click off
    };
    const auto calls = [](FeaturePages& t) {
        return new CallsPage(
            PageView::face(SettingsPage::calls),
            {.prepare = t.record("prepare"), .fullName = [] { return QString(); }});
    };
    const auto nearby = [](FeaturePages& t) {
        return new NearbyPage(PageView::face(SettingsPage::nearby),
                              {.nearby = t.quiet.model.get(),
                               .ensureInbox = t.record("inbox"),
                               .start = t.record("start"),
                               .stop = t.record("stop"),
                               .startRadio = t.record("startRadio"),
                               .stopRadio = t.record("stopRadio")});
    };
    const std::vector<Case> cases = {
        {"talk meter",
         calls,
         [](QWidget* p) { return static_cast<CallsPage*>(p)->meterSwitch(); },
         {"set calls.meter", "prepare"},
         {"set calls.meter"}},
        {"names",
         calls,
         [](QWidget* p) { return static_cast<CallsPage*>(p)->nameSwitch(); },
         {"set calls.name", "prepare"},
         {"set calls.name"}},
        {"to-dos",
         calls,
         [](QWidget* p) { return static_cast<CallsPage*>(p)->todosSwitch(); },
         {"set calls.todos", "prepare"},
         {"set calls.todos"}},
        {"nearby",
         nearby,
         [](QWidget* p) { return static_cast<NearbyPage*>(p)->mainSwitch(); },
         {"set nearby.on", "inbox", "start", "startRadio"},
         {"set nearby.on", "stop"}},
        {"money lens",
         [](FeaturePages& t) {
             return new CopyPage(PageView::face(SettingsPage::copy),
                                 {.lensChanged = t.record("lensChanged")});
         },
         [](QWidget* p) { return static_cast<CopyPage*>(p)->moneySwitch(); },
         {"set lens.money", "lensChanged"},
         {"set lens.money", "lensChanged"}},
        {"house ears",
         [](FeaturePages& t) {
             return new HeadphonesPage(PageView::face(SettingsPage::headphones),
                                       {.earsOn = t.record("earsOn"),
                                        .earsOff = t.record("earsOff"),
                                        .headOn = t.record("headOn")});
         },
         [](QWidget* p) { return static_cast<HeadphonesPage*>(p)->earsSwitch(); },
         {"set ears.on", "earsOn"},
         {"set ears.on", "earsOff"}},
        {"head nods",
         [](FeaturePages& t) {
             return new HeadphonesPage(PageView::face(SettingsPage::headphones),
                                       {.earsOn = t.record("earsOn"),
                                        .earsOff = t.record("earsOff"),
                                        .headOn = t.record("headOn")});
         },
         [](QWidget* p) { return static_cast<HeadphonesPage*>(p)->headSwitch(); },
         {"set head.on", "headOn"},
         {"set head.on"}},
        {"stash",
         [](FeaturePages& t) {
             return new ScreenPage(PageView::face(SettingsPage::screen),
                                   {.stashStart = t.record("stashStart"),
                                    .stashStop = t.record("stashStop"),
                                    .region = [] { return std::optional<QString>(); }});
         },
         [](QWidget* p) { return static_cast<ScreenPage*>(p)->stashSwitch(); },
         {"set stash.on", "stashStart"},
         {"set stash.on", "stashStop"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear();
        std::unique_ptr<QWidget> page(c.make(*this));
        SSwitch* s = c.toggle(page.get());
        if (s->isChecked()) { // on while unset: go off first
            log.clear();
            s->click();
            EXPECT_EQ(log, c.off);
            log.clear();
            s->click();
            EXPECT_EQ(log, c.on);
        } else {
            log.clear();
            s->click();
            EXPECT_EQ(log, c.on);
            log.clear();
            s->click();
            EXPECT_EQ(log, c.off);
        }
    }
}

TEST_F(FeaturePages, CloseOnlyStartsAndStopsTheRadioAndTheSubtitlesSourceAsksOnlyWhenOn)
{
    Defaults::standard().set(QStringLiteral("nearby.on"), true);
    NearbyPage nearby(PageView::face(SettingsPage::nearby), {.nearby = quiet.model.get(),
                                                             .startRadio = record("startRadio"),
                                                             .stopRadio = record("stopRadio")});
    log.clear();
    nearby.closeSwitch()->click(); // on while unset
    EXPECT_EQ(log, (QStringList{"set nearby.closeOnly", "stopRadio"}));
    log.clear();
    nearby.closeSwitch()->click();
    EXPECT_EQ(log, (QStringList{"set nearby.closeOnly", "startRadio"}));

    CallsPage calls(PageView::face(SettingsPage::calls), {.prepare = record("prepare")});
    EXPECT_TRUE(calls.languageRow()->isHidden());
    log.clear();
    calls.subtitlesPicker()->setCurrentIndex(3);
    emit calls.subtitlesPicker()->activated(3); // "From Arabic"
    EXPECT_EQ(log, (QStringList{"set calls.subtitles", "prepare"}));
    EXPECT_FALSE(calls.languageRow()->isHidden());
    log.clear();
    calls.subtitlesPicker()->setCurrentIndex(0);
    emit calls.subtitlesPicker()->activated(0); // "Off"
    EXPECT_EQ(log, (QStringList{"set calls.subtitles"}));
    EXPECT_TRUE(calls.languageRow()->isHidden());
    EXPECT_FALSE(Defaults::standard().contains(QStringLiteral("calls.subtitlesTo")));
}

TEST_F(FeaturePages, TheHoldButtonFollowsTheWatchWhereverItIsStopped)
{
    ScriptedSoundClassifier classifier;
    FakeWorkQueue queue;
    HoldWatch hold({.addSystem = [](const QString&, HoldWatch::Sink) { return true; },
                    .removeSystem = [](const QString&) {},
                    .queue = &queue,
                    .offer = [](const NotePill&, double) {},
                    .tell = [](PhoneEvent, const QString&, const QString&) {},
                    .callName = [] { return std::optional<QString>(); }});
    CallsPage page(PageView::face(SettingsPage::calls), {.prepare = [] {}, .hold = &hold});
    EXPECT_EQ(page.holdButton()->text(), QStringLiteral("Start now"));
    page.holdButton()->click();
    ASSERT_TRUE(hold.watching());
    EXPECT_EQ(page.holdButton()->text(), QStringLiteral("Stop waiting"));
    hold.stop(); // from the notch's card or the time limit
    EXPECT_EQ(page.holdButton()->text(), QStringLiteral("Start now"));
}

TEST_F(FeaturePages, TheNamesFieldShowsTheFirstNameWhileUnsetAndItsHintFollowsTheList)
{
    Defaults::standard().set(QStringLiteral("calls.name"), true);
    struct Case
    {
        const char* full;
        std::optional<QString> stored;
        QString field;
        bool hint; // the long hint: nothing is listened for
    };
    const Case cases[] = {
        {"Solario Dal Verin", std::nullopt, "Solario", false},
        {"   ", std::nullopt, "", true},
        {"Zirano", ",;,", ",;,", true},
        {"Zirano", "Vela", "Vela", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.full);
        if (c.stored)
            Defaults::standard().set(QStringLiteral("calls.names"), *c.stored);
        else
            Defaults::standard().remove(QStringLiteral("calls.names"));
        const QString full = QString::fromUtf8(c.full);
        CallsPage page(PageView::face(SettingsPage::calls), {.fullName = [full] { return full; }});
        EXPECT_EQ(page.namesField()->text(), c.field);
        EXPECT_TRUE(subShows(page.namesRow(),
                             c.hint ? QStringLiteral("Type the names to listen for, separated by "
                                                     "commas — nothing is listened for until then.")
                                    : QStringLiteral("Separated by commas.")));
        EXPECT_EQ(Defaults::standard().contains(QStringLiteral("calls.names")),
                  c.stored.has_value());
    }
}

TEST_F(FeaturePages, InSimpleTheFullOnlyRowsAreDisabledUntilFullWithoutRebuildingThePage)
{
    FakePasteboard board;
    FakeIdleTime idle;
    ClipboardModel clip({.board = &board, .idle = &idle, .settings = &Defaults::standard()});
    ModeModel::shared().set(OmbryMode::simple);
    CopyPage copy(PageView::face(SettingsPage::copy), {.lensChanged = [] {}});
    NearbyPage nearby(PageView::face(SettingsPage::nearby),
                      {.nearby = quiet.model.get(), .start = [] {}, .stop = [] {}});
    DayPage day(PageView::face(SettingsPage::day), {.clipboard = &clip, .play = [] {}});

    struct Row
    {
        const char* name;
        QWidget* control;
        SRow* row;
    };
    const Row rows[] = {
        {"translate", copy.translatePicker(), copy.translateRow()},
        {"money", copy.moneySwitch(), copy.moneyRow()},
        {"nearby", nearby.mainSwitch(), nearby.mainRow()},
        {"clipboard", day.clipSwitch(), day.clipRow()},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_FALSE(r.control->isEnabled());
        EXPECT_TRUE(subShows(r.row, PageBinds::kFullOnly));
    }
    EXPECT_TRUE(nearby.detail()->isHidden());
    EXPECT_TRUE(nearby.listCard()->isHidden());

    ModeModel::shared().set(OmbryMode::full);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_TRUE(r.control->isEnabled());
        EXPECT_TRUE(r.row->subLabel()->isHidden());
    }

    // in Simple a lens that is on stays usable, so that it can be turned off
    Defaults::standard().set(QStringLiteral("lens.translate"), QStringLiteral("fr"));
    ModeModel::shared().set(OmbryMode::simple);
    EXPECT_TRUE(copy.translatePicker()->isEnabled());
    copy.translatePicker()->setCurrentIndex(0);
    emit copy.translatePicker()->activated(0);
    EXPECT_EQ(Defaults::standard().string(QStringLiteral("lens.translate")), QString());
    EXPECT_FALSE(copy.translatePicker()->isEnabled());
}

TEST_F(FeaturePages, TurningClipboardHistoryOffEmptiesIt)
{
    FakePasteboard board;
    FakeIdleTime idle;
    ClipboardModel clip({.board = &board, .idle = &idle, .settings = &Defaults::standard()});
    clip.enable();
    clip.setItems({ClipItem{QUuid::createUuid(), QStringLiteral("one"), QDateTime(), {}},
                   ClipItem{QUuid::createUuid(), QStringLiteral("two"), QDateTime(), {}}});
    DayPage day(PageView::face(SettingsPage::day), {.clipboard = &clip, .play = [] {}});
    ASSERT_TRUE(day.clipSwitch()->isChecked());
    EXPECT_TRUE(day.drainSwitch()->isChecked()); // both on while unset
    EXPECT_TRUE(day.wrappedSwitch()->isChecked());

    day.clipSwitch()->click();
    EXPECT_FALSE(clip.on());
    EXPECT_TRUE(clip.items().empty());
    day.clipSwitch()->click();
    EXPECT_TRUE(clip.on());
    EXPECT_TRUE(clip.items().empty());

    clip.disable(); // from elsewhere: the switch follows
    EXPECT_FALSE(day.clipSwitch()->isChecked());
}

TEST_F(FeaturePages, EditTwiceOpensOneEditorWindowAndAnEmptyScriptCannotBeShown)
{
    Defaults::standard().set(QStringLiteral("prompter.text"), QStringLiteral(" \n\t "));
    PrompterPage page(PageView::face(SettingsPage::prompter), {.show = record("show")});
    EXPECT_FALSE(page.emptyRow()->isHidden());
    EXPECT_TRUE(page.scriptRow()->isHidden());
    EXPECT_FALSE(page.showButton()->isEnabled());

    Defaults::standard().set(QStringLiteral("prompter.text"), QStringLiteral("every floor\nhas"));
    EXPECT_EQ(page.scriptRow()->titleLabel()->text(), QStringLiteral("3 words"));
    EXPECT_TRUE(page.showButton()->isEnabled());

    const auto editors = [] {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            n += w->windowTitle() == QLatin1String("Prompter") ? 1 : 0;
        return n;
    };
    const int before = editors();
    page.editButton()->click();
    QWidget* first = PrompterEditor::window();
    page.editButton()->click();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(PrompterEditor::window(), first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(editors(), std::max(before, 1));
    first->hide();
}

TEST_F(FeaturePages, TheWindowsFooterFollowsTheStashBackendWhateverAccessibilitySays)
{
    SharedProbe probe;
    auto fake = std::make_unique<FakeWindowSystem>();
    FakeWindowSystem* windows = fake.get();
    WindowStash stash({.windows = std::move(fake), .settings = &Defaults::standard()});
    for (const bool available : {false, true}) {
        SCOPED_TRACE(available);
        windows->setAvailable(available);
        probe.sources->accessibilityOn = !available;
        probe.probe.refresh();
        ScreenPage page(PageView::face(SettingsPage::screen),
                        {.stash = &stash, .region = [] { return std::optional<QString>(); }});
        EXPECT_EQ(page.windowsCard()->footerLabel()->text(), ScreenPage::windowsFooter(available));
        EXPECT_EQ(page.quietStepper()->text(), QStringLiteral("15 s"));
        EXPECT_TRUE(page.numbersCard()->footerLabel()->text().contains(QStringLiteral(": +961 (")));
        windows->setAvailable(!available);
        page.redraw();
        EXPECT_EQ(page.windowsCard()->footerLabel()->text(), ScreenPage::windowsFooter(!available));
    }
    EXPECT_EQ(ScreenPage::windowsFooter(false),
              QStringLiteral("Needs an X11 session with a window manager."));

    ScreenPage page(PageView::face(SettingsPage::screen),
                    {.stash = &stash, .region = [] { return std::optional<QString>("FR"); }});
    EXPECT_TRUE(page.numbersCard()->footerLabel()->text().contains(QStringLiteral(": +33 (")));
    page.quietStepper()->stepUp();
    EXPECT_EQ(Defaults::standard().number(QStringLiteral("done.quiet")), 20.0);
    page.quietStepper()->setValue(500);
    EXPECT_EQ(Defaults::standard().number(QStringLiteral("done.quiet")), 120.0);
}

TEST_F(FeaturePages, TheRateFieldKeepsTheStoredRateForAnythingButANumberAboveZero)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    Defaults::standard().set(QStringLiteral("lens.money"), true);
    CopyPage page(PageView::face(SettingsPage::copy), {.lensChanged = [] {}});
    EXPECT_FALSE(page.rateRow()->isHidden());
    EXPECT_EQ(page.rateField()->text(), QStringLiteral("89,500"));

    for (const char* typed : {"abc", "", "0", "-5", "inf", "nan"}) {
        SCOPED_TRACE(typed);
        page.rateField()->setText(QString::fromLatin1(typed));
        page.commitRate();
        EXPECT_FALSE(Defaults::standard().contains(QStringLiteral("lens.lbpRate")));
        EXPECT_EQ(page.rateField()->text(), QStringLiteral("89,500"));
    }
    page.rateField()->setText(QStringLiteral("91,250.5"));
    page.commitRate();
    EXPECT_EQ(Defaults::standard().number(QStringLiteral("lens.lbpRate")), 91250.5);

    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QEvent change(QEvent::LocaleChange);
    QApplication::sendEvent(&page, &change);
    EXPECT_EQ(page.rateField()->text(), QStringLiteral("91.250,5"));
    page.rateField()->setText(QStringLiteral("90.000"));
    page.commitRate();
    EXPECT_EQ(Defaults::standard().number(QStringLiteral("lens.lbpRate")), 90000.0);
    EXPECT_EQ(page.rateField()->text(), QStringLiteral("90.000"));

    // off hides the rate and keeps it
    page.moneySwitch()->click();
    EXPECT_TRUE(page.rateRow()->isHidden());
    EXPECT_EQ(Defaults::standard().number(QStringLiteral("lens.lbpRate")), 90000.0);
}

TEST_F(FeaturePages, NearbyRowsSayTheStatusAndOfferPairOrForget)
{
    struct Case
    {
        Nearby::Row row;
        QString status;
    };
    const Case cases[] = {
        {{.id = "a", .name = "A", .online = true}, "On the network"},
        {{.id = "b", .name = "B", .online = false, .paired = true}, "Not on the network · paired"},
        {{.id = "c", .name = "C", .online = true, .close = true, .rssi = -40},
         "On the network · right next to you"},
        {{.id = "d", .name = "D", .online = true, .paired = true, .rssi = -71},
         "On the network · paired · -71 dBm"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NearbyRows::status(c.row), c.status) << c.row.id.toStdString();
}

} // namespace
