// The Essentials, Advanced and Displays pages: what a choice stores and puts
// in force, what a switch hands on, and how the pages follow their models.
#include "Desk/calendar/CalendarModel.h"
#include "ProbeRig.h"
#include "base/Defaults.h"
#include "fakes/FakeCalendarStore.h"
#include "fakes/FakeStrictTimer.h"
#include "fakes/FakeWorkQueue.h"
#include "settings/ModeModel.h"
#include "settingswindow/AdvancedPage.h"
#include "settingswindow/DisplaysPane.h"
#include "settingswindow/EssentialsPage.h"
#include "settingswindow/EssentialsRules.h"
#include "settingswindow/GeneralPage.h"
#include "settingswindow/PageView.h"
#include "settingswindow/SettingsNav.h"
#include "settingswindow/SettingsWindow.h"
#include "shell/ShellDoctor.h"
#include "support/Until.h"
#include "ui/MT.h"
#include "ui/SettingsKit.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Selects the item labelled `text`, as a click in the menu does.
void choose(SPicker* picker, const QString& text)
{
    const int index = picker->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    picker->setCurrentIndex(index);
    emit picker->activated(index);
}

class Settings : public testing::Test
{
protected:
    void SetUp() override
    {
        for (const QString& key : Defaults::standard().keys())
            Defaults::standard().remove(key);
        MT::Hover::reloadAll();
    }
    void TearDown() override { SetUp(); }
};

using AdvancedPageTest = Settings;

TEST_F(AdvancedPageTest, ReloadPutsTheBoundedValuesInForce)
{
    AdvancedPage page(PageView::face(SettingsPage::advanced));
    SPicker* rest = page.pickers().at(0);
    SPicker* tau = page.pickers().at(1);
    SPicker* g0 = page.pickers().at(2);

    Defaults::standard().set(QStringLiteral("hover.g0"), 9.0);
    choose(tau, QStringLiteral("0.25 s"));
    EXPECT_DOUBLE_EQ(MT::Hover::tau(), 0.25);
    EXPECT_DOUBLE_EQ(MT::Hover::g0(), 9); // 1.2 / 0.25 is under 9
    EXPECT_EQ(g0->currentText(), QStringLiteral("9 /s"));

    choose(tau, QStringLiteral("0.10 s"));
    EXPECT_NEAR(MT::Hover::g0(), 12, 1e-9); // the floor 1.2 / τ
    EXPECT_EQ(Defaults::standard().number(QStringLiteral("hover.g0")), 9.0);
    EXPECT_EQ(g0->currentText(), QStringLiteral("12 /s"));

    Defaults::standard().set(QStringLiteral("hover.restSpeed"), 1000.0);
    page.reload();
    EXPECT_DOUBLE_EQ(MT::Hover::restSpeed(), 400);
    EXPECT_EQ(rest->currentIndex(), -1); // 400 is none of its choices

    Defaults::standard().set(QStringLiteral("hover.openDelay"), 0.4);
    page.reset();
    for (const QString& key : AdvancedPage::keys())
        EXPECT_FALSE(Defaults::standard().contains(key)) << key.toStdString();
    EXPECT_DOUBLE_EQ(MT::Hover::openDelay(), 0.4);
    EXPECT_DOUBLE_EQ(MT::Hover::tau(), 0.15);
    EXPECT_DOUBLE_EQ(MT::Hover::g0(), 12);
    EXPECT_DOUBLE_EQ(MT::Hover::restSpeed(), 120);
    EXPECT_EQ(rest->currentText(), QStringLiteral("120 pt/s"));
}

TEST_F(AdvancedPageTest, ChoiceStoresADouble)
{
    AdvancedPage page(PageView::face(SettingsPage::advanced));
    choose(page.pickers().at(3), QStringLiteral("400 pt/s"));
    const QVariant stored = Defaults::standard().value(QStringLiteral("hover.s0"));
    EXPECT_EQ(stored.typeId(), QMetaType::Double);
    EXPECT_DOUBLE_EQ(MT::Hover::s0(), 400);
}

using GeneralPageTest = Settings;

TEST_F(GeneralPageTest, OpenDelayAndMotionPutTheirValuesInForce)
{
    Defaults::standard().set(QStringLiteral("hover.openDelay"), 0.3); // set elsewhere
    Defaults::standard().set(QStringLiteral("hover.restSpeed"), 90.0);
    MT::Hover::reloadAll();
    GeneralPage page(PageView::face(SettingsPage::general), false);
    EXPECT_EQ(page.openDelayPicker()->currentIndex(), -1);

    Defaults::standard().set(QStringLiteral("hover.restSpeed"), 150.0);
    choose(page.openDelayPicker(), QStringLiteral("250 ms"));
    EXPECT_EQ(Defaults::standard().number(QStringLiteral("hover.openDelay")), 0.25);
    EXPECT_DOUBLE_EQ(MT::Hover::openDelay(), 0.25);
    EXPECT_DOUBLE_EQ(MT::Hover::restSpeed(), 150); // both pointer values read again
    EXPECT_EQ(page.openDelayPicker()->currentText(), QStringLiteral("250 ms"));

    choose(page.temperamentPicker(), QStringLiteral("Still"));
    EXPECT_EQ(Defaults::standard().string(QStringLiteral("motion.temperament")),
              QStringLiteral("still"));
    EXPECT_TRUE(MT::reduceMotion());
    MT::setTemperament(MT::Temperament::lively);
}

class EssentialsPageTest : public Settings
{
protected:
    void TearDown() override
    {
        ModeModel::shared().set(OmbryMode::full);
        Settings::TearDown();
    }
    SharedProbe probe;
};

TEST_F(EssentialsPageTest, ModeChangeRedrawsAtOnce)
{
    ModeModel::shared().set(OmbryMode::full);
    EssentialsPage page(PageView::face(SettingsPage::essentials));
    const auto shelf = std::find_if(page.heroRows().begin(), page.heroRows().end(),
                                    [](const auto& r) { return r.id == QLatin1String("shelf"); });
    ASSERT_NE(shelf, page.heroRows().end());
    EXPECT_EQ(page.modeLine()->text(), ModeRules::line(OmbryMode::full));
    EXPECT_EQ(page.settingsPath()->text(), ModeRules::settingsPath(OmbryMode::full));
    EXPECT_TRUE(shelf->toggle->isEnabled());

    ModeModel::shared().set(OmbryMode::simple);
    EXPECT_EQ(page.modeLine()->text(), ModeRules::line(OmbryMode::simple));
    EXPECT_EQ(page.settingsPath()->text(), ModeRules::settingsPath(OmbryMode::simple));
    EXPECT_EQ(page.segments()->current(), 0);
    EXPECT_FALSE(shelf->toggle->isEnabled());
    EXPECT_TRUE(shelf->toggle->isChecked()); // still shows its value
    EXPECT_EQ(shelf->toggleText->text(), QStringLiteral("Full only — Simple puts the Shelf away"));

    ModeModel::shared().set(OmbryMode::full);
    EXPECT_TRUE(shelf->toggle->isEnabled());
    EXPECT_EQ(shelf->toggleText->text(), QStringLiteral("Catch files dragged to the notch."));
}

TEST_F(EssentialsPageTest, CallsSwitchHandsTheCallBarItsUsers)
{
    const QList<MicUser> users{{.pid = 42,
                                .bundleID = QStringLiteral("us.zoom.xos"),
                                .name = QStringLiteral("Zoom"),
                                .devices = {1}}};
    QList<QList<MicUser>> handed;
    EssentialsPage page(PageView::face(SettingsPage::essentials),
                        {.micUsers = [&] { return users; },
                         .callBar = [&](const QList<MicUser>& u) { handed << u; }});
    const auto calls = std::find_if(page.heroRows().begin(), page.heroRows().end(),
                                    [](const auto& r) { return r.id == QLatin1String("calls"); });
    ASSERT_NE(calls, page.heroRows().end());
    ASSERT_TRUE(calls->toggle->isChecked()); // never written reads on

    calls->toggle->click();
    ASSERT_EQ(handed.size(), 1);
    EXPECT_TRUE(handed.at(0).isEmpty());
    EXPECT_EQ(Defaults::standard().boolValue(QStringLiteral("calls.on")), false);
    EXPECT_FALSE(calls->toggle->isChecked());

    calls->toggle->click();
    ASSERT_EQ(handed.size(), 2);
    EXPECT_EQ(handed.at(1), users);
    EXPECT_TRUE(calls->toggle->isChecked());
}

TEST_F(EssentialsPageTest, MeetingSwitchShowsWhatTheCalendarPublishes)
{
    for (const bool grant : {true, false}) {
        SCOPED_TRACE(grant);
        auto state = std::make_shared<FakeCalendarStore::State>();
        state->status = CalendarStore::notDetermined;
        state->grant = grant;
        FakeWorkQueue queue;
        FakeStrictTimer timer;
        std::unique_ptr<Defaults> settings = Defaults::inMemory();
        CalendarModel calendar(CalendarServices{.openStore = FakeCalendarStore::opener(state),
                                                .queue = queue,
                                                .timer = timer,
                                                .settings = *settings,
                                                .readInPlace = true});
        calendar.start();
        EssentialsPage page(PageView::face(SettingsPage::essentials), {.calendar = &calendar});
        const auto meeting =
            std::find_if(page.heroRows().begin(), page.heroRows().end(),
                         [](const auto& r) { return r.id == QLatin1String("meeting"); });
        ASSERT_NE(meeting, page.heroRows().end());
        ASSERT_FALSE(meeting->toggle->isChecked());

        meeting->toggle->click();
        EXPECT_FALSE(meeting->toggle->isChecked()); // the click alone turns nothing on
        ASSERT_TRUE(until([&] { return state->status != CalendarStore::notDetermined; }));
        QCoreApplication::processEvents();
        EXPECT_EQ(calendar.enabled(), grant);
        EXPECT_EQ(meeting->toggle->isChecked(), grant);
        if (!grant)
            continue;
        meeting->toggle->click();
        EXPECT_FALSE(calendar.enabled());
        EXPECT_FALSE(meeting->toggle->isChecked());
    }
}

// The permission lines of the heroes over the rows this computer gives.
TEST(EssentialsLines, FollowTheRows)
{
    using Kind = Essentials::Need::Kind;
    const auto hero = [](const char* id) {
        for (const Essentials::Hero& h : Essentials::heroes())
            if (h.id == QLatin1String(id))
                return h;
        return Essentials::Hero{};
    };
    const auto row = [](const char* id, PermissionState state, const char* status) {
        return PermissionRow{.id = QString::fromLatin1(id),
                             .name = QStringLiteral("Name"),
                             .use = QStringLiteral("what uses it"),
                             .status = QString::fromUtf8(status),
                             .ok = state == PermissionState::granted,
                             .pane = {},
                             .state = state};
    };
    struct Case
    {
        const char* name;
        const char* hero;
        PermissionRow row;
        std::optional<Kind> want; // none: no line
    };
    const Case cases[] = {
        {"music_needs_nothing_here", "music",
         row("auto", PermissionState::notNeeded, "Not needed on Linux"), std::nullopt},
        {"calls_green_when_on", "calls", row("ax", PermissionState::granted, "Allowed"),
         Kind::allowed},
        {"calls_grey_when_off", "calls",
         row("ax", PermissionState::refused, "accessibility is off"), Kind::firstUse},
        {"calls_grey_before_the_answer", "calls",
         row("ax", PermissionState::notAvailable, "Not available on this system"), Kind::firstUse},
        {"meeting_grey_when_not_asked", "meeting",
         row("cal", PermissionState::notAsked, "Not asked yet"), Kind::firstUse},
        {"meeting_green_when_granted", "meeting", row("cal", PermissionState::granted, "Allowed"),
         Kind::allowed},
        {"meeting_orange_when_denied", "meeting",
         row("cal", PermissionState::refused, "Not allowed"), Kind::refused},
        {"shelf_has_no_line", "shelf", row("ax", PermissionState::granted, "Allowed"),
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<EssentialsRules::PermissionLine> line =
            EssentialsRules::permissionLine(hero(c.hero), {c.row});
        ASSERT_EQ(line.has_value(), c.want.has_value());
        if (!line)
            continue;
        EXPECT_EQ(line->need.kind, *c.want);
        EXPECT_EQ(line->tooltip, QStringLiteral("what uses it"));
        EXPECT_TRUE(line->text.startsWith(QStringLiteral("It needs: Name · ")));
        if (*c.want == Kind::refused) {
            EXPECT_TRUE(line->text.contains(QStringLiteral("Not allowed")));
        }
    }
}

class DisplaysPaneTest : public Settings
{
protected:
    void SetUp() override
    {
        Settings::SetUp();
        Displays::onPrefsChanged() = [this] { ++placed; };
    }
    void TearDown() override
    {
        Displays::onPrefsChanged() = nullptr;
        Settings::TearDown();
    }
    static std::vector<ScreenInfo> twoScreens()
    {
        return {{.id = 1, .name = QStringLiteral("Built-in Display"), .builtin = true},
                {.id = 2, .name = QStringLiteral("DELL U2720Q")}};
    }
    int placed = 0;
    ShellDoctor doctor;
};

TEST_F(DisplaysPaneTest, PickersStoreAndReplace)
{
    DisplaysPane pane(
        {.screens = twoScreens, .lid = [] { return std::optional<bool>(); }, .doctor = &doctor});
    choose(pane.modePicker(), QStringLiteral("The main screen (with the menu bar)"));
    EXPECT_EQ(Defaults::standard().string(QStringLiteral("display.mode")), QStringLiteral("main"));
    EXPECT_EQ(placed, 1);

    choose(pane.notchlessPicker(), QStringLiteral("Hide Ombry there"));
    EXPECT_EQ(Defaults::standard().string(QStringLiteral("display.notchless")),
              QStringLiteral("hide"));
    EXPECT_EQ(placed, 2);

    choose(pane.fullscreenPicker(), QStringLiteral("Open only when pushed against the top"));
    EXPECT_EQ(Defaults::standard().string(QStringLiteral("display.fullscreen")),
              QStringLiteral("push"));
    EXPECT_EQ(placed, 2); // the notch reads it when a full-screen app is in front
}

TEST_F(DisplaysPaneTest, ScreensAndLid)
{
    std::optional<bool> lid;
    DisplaysPane pane({.screens = twoScreens, .lid = [&] { return lid; }, .doctor = &doctor});
    EXPECT_EQ(pane.screenLines(), (QStringList{QStringLiteral("Built-in Display · no notch"),
                                               QStringLiteral("DELL U2720Q · no notch")}));
    lid = true;
    pane.checkNow();
    EXPECT_EQ(pane.screenLines().last(), QStringLiteral("Lid closed"));
}

TEST_F(DisplaysPaneTest, CheckNowOnAHealthyNotchAddsAnEntry)
{
    // the notch's own check by hand, finding nothing to repair
    doctor.runNow = [this] { doctor.record(QStringLiteral("Checked by hand"), {}, {}, true); };
    DisplaysPane pane(
        {.screens = twoScreens, .lid = [] { return std::optional<bool>(); }, .doctor = &doctor});
    EXPECT_EQ(pane.logLines(),
              QStringList{QStringLiteral(
                  "No check yet — one runs after every wake, unlock and display change.")});
    doctor.record(QStringLiteral("Wake"), {}, {}, true); // nothing found, nothing logged
    EXPECT_EQ(pane.logLines(), QStringList{QStringLiteral("Nothing needed repairing.")});
    pane.checkButton()->click();
    EXPECT_EQ(pane.logLines(), QStringList{QStringLiteral("Checked by hand: all good")});
}

using EssentialsShortcut = WindowTest;

// "Or press Ctrl+, while an Ombry window is in front."
TEST_F(EssentialsShortcut, CtrlCommaOpensTheWindow)
{
    SettingsWindow::installShortcut();
    SettingsNav::shared().setPage(SettingsPage::about);
    QWidget other;
    QKeyEvent plain(QEvent::KeyPress, Qt::Key_Comma, Qt::NoModifier, QStringLiteral(","));
    QCoreApplication::sendEvent(&other, &plain);
    EXPECT_TRUE(!SettingsWindow::shared().window() ||
                !SettingsWindow::shared().window()->isVisible());
    QKeyEvent ctrl(QEvent::KeyPress, Qt::Key_Comma, Qt::ControlModifier);
    QCoreApplication::sendEvent(&other, &ctrl);
    ASSERT_NE(SettingsWindow::shared().window(), nullptr);
    EXPECT_TRUE(SettingsWindow::shared().window()->isVisible());
    EXPECT_EQ(SettingsNav::shared().page(), SettingsPage::essentials);
}

} // namespace
