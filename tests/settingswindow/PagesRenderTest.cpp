// The Essentials, General, Privacy and Displays pages rendered offscreen at
// scale 2 (renders/settingswindow/<page>.png), with what each picture must
// hold checked in its widgets.
#include "Desk/wifi/WifiAuto.h"
#include "Desk/wifi/WifiKeychain.h"
#include "ProbeRig.h"
#include "QuietNearby.h"
#include "base/Defaults.h"
#include "fakes/FakeIdleTime.h"
#include "fakes/FakeKeychain.h"
#include "fakes/FakePasteboard.h"
#include "history/ClipboardModel.h"
#include "platform/dbus/WifiNetwork.h"
#include "settings/ModeModel.h"
#include "settingswindow/CallsPage.h"
#include "settingswindow/CopyPage.h"
#include "settingswindow/DayPage.h"
#include "settingswindow/DisplaysPane.h"
#include "settingswindow/EssentialsPage.h"
#include "settingswindow/GeneralPage.h"
#include "settingswindow/HeadphonesPage.h"
#include "settingswindow/NearbyPage.h"
#include "settingswindow/PageBinds.h"
#include "settingswindow/PageView.h"
#include "settingswindow/PrivacyPage.h"
#include "settingswindow/PrompterPage.h"
#include "settingswindow/ScreenPage.h"
#include "settingswindow/WifiPage.h"
#include "shell/ShellDoctor.h"
#include "support/Until.h"
#include "ui/NoirKit.h"
#include "ui/SettingsKit.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

QImage shot(QWidget& page, const char* name, const QSize& size = {760, 1100})
{
    page.setAttribute(Qt::WA_DontShowOnScreen);
    page.resize(size);
    page.show();
    QCoreApplication::processEvents();
    QImage image(page.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(page.palette().color(QPalette::Window));
    page.render(&image);
    const QString dir =
        QCoreApplication::applicationDirPath() + QStringLiteral("/renders/settingswindow");
    QDir().mkpath(dir);
    EXPECT_TRUE(image.save(dir + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png")));
    return image;
}

bool showsLabel(const QWidget& w, const QString& text)
{
    for (const QLabel* l : w.findChildren<QLabel*>())
        if (l->text() == text && l->isVisibleTo(&w))
            return true;
    return false;
}

class PagesRender : public testing::Test
{
protected:
    void TearDown() override { ModeModel::shared().set(OmbryMode::full); }
    SharedProbe probe;
};

TEST_F(PagesRender, EssentialsInFullAndInSimple)
{
    probe.sources->accessibilityOn = true;
    probe.sources->calendarAccess = CalendarModel::Access::notAsked;
    probe.probe.refresh();
    ASSERT_TRUE(until([&] { return probe.probe.answered(QStringLiteral("ax")); }));
    for (const OmbryMode mode : {OmbryMode::full, OmbryMode::simple}) {
        SCOPED_TRACE(OmbryModes::toRaw(mode).toStdString());
        ModeModel::shared().set(mode);
        EssentialsPage page(PageView::face(SettingsPage::essentials));
        const bool simple = mode == OmbryMode::simple;
        shot(page, simple ? "essentials-simple" : "essentials-full");
        EXPECT_TRUE(showsLabel(page, ModeRules::line(mode)));
        EXPECT_TRUE(showsLabel(page, ModeRules::settingsPath(mode)));
        EXPECT_EQ(showsLabel(page, QStringLiteral("Full only — Simple puts the Shelf away")),
                  simple);
        for (const EssentialsPage::HeroRow& row : page.heroRows()) {
            SCOPED_TRACE(row.id.toStdString());
            EXPECT_EQ(row.toggle->isEnabled(), !(simple && row.id == QLatin1String("shelf")));
            // nothing written: every switch reads on but the calendar's, off
            // until turned on; only calls and the meeting have a line to show
            EXPECT_EQ(row.toggle->isChecked(), row.id != QLatin1String("meeting"));
            const bool line = row.permission && row.permission->isVisibleTo(&page);
            EXPECT_EQ(line, row.id == QLatin1String("calls") || row.id == QLatin1String("meeting"));
        }
    }
}

TEST_F(PagesRender, GeneralWithAndWithoutTheTovoSwitch)
{
    for (const bool tovo : {true, false}) {
        SCOPED_TRACE(tovo);
        GeneralPage page(PageView::face(SettingsPage::general), tovo);
        shot(page, tovo ? "general-tovo" : "general");
        EXPECT_EQ(page.privacyCard() != nullptr, tovo);
        EXPECT_EQ(showsLabel(page, QStringLiteral("Veil TOVO while Claude Code is working")), tovo);
        EXPECT_EQ(page.openDelayPicker()->currentText(), QStringLiteral("150 ms (default)"));
        EXPECT_EQ(page.temperamentPicker()->currentText(), QStringLiteral("Lively"));
        EXPECT_FALSE(page.login());
    }
}

TEST_F(PagesRender, PrivacyWithAllThreeCards)
{
    probe.sources->accessibilityOn = false;                              // not yet
    probe.sources->calendarAccess = CalendarModel::Access::granted;      // allowed
    probe.sources->cameraAccess = PermissionSources::CameraAccess::none; // nothing to allow
    probe.probe.refresh();
    ASSERT_TRUE(until([&] { return probe.probe.answered(QStringLiteral("ax")); }));
    PrivacyPage page(PageView::face(SettingsPage::privacy), &probe.probe);
    page.setAttribute(Qt::WA_DontShowOnScreen);
    page.show(); // showing refreshes the rows: wait for every answer
    ASSERT_TRUE(until([&] { return probe.probe.answered(QStringLiteral("speech")); }));
    shot(page, "privacy", {760, 1500});
    EXPECT_EQ(page.captions(), (QStringList{QStringLiteral("Not yet"), QStringLiteral("Allowed"),
                                            QStringLiteral("Nothing to allow")}));
    const PrivacyPage::Split split = PrivacyPage::split(page.rows());
    ASSERT_FALSE(split.notYet.isEmpty());
    EXPECT_EQ(split.notYet.first().id, QStringLiteral("ax"));
    EXPECT_TRUE(PermissionRow::find(split.allowed, QStringLiteral("cal")));
    EXPECT_TRUE(PermissionRow::find(split.nothing, QStringLiteral("cam")));
    EXPECT_TRUE(PermissionRow::find(split.nothing, QStringLiteral("auto")));

    probe.sources->accessibilityOn = true; // allowed on the desktop, then back to the app
    probe.probe.refresh();
    ASSERT_TRUE(until([&] { return !page.captions().contains(QStringLiteral("Not yet")); }));
}

TEST_F(PagesRender, DisplaysWithTwoScreensAndTheLog)
{
    ShellDoctor doctor;
    doctor.record(QStringLiteral("Wake"), {ShellProblem::misplaced}, QStringLiteral("re-place"),
                  true);
    doctor.record(QStringLiteral("Display change"), {ShellProblem::offScreen},
                  QStringLiteral("re-placed, re-ordered"), false);
    auto* pane = new DisplaysPane(
        {.screens =
             [] {
                 return std::vector<ScreenInfo>{
                     {.id = 1, .name = QStringLiteral("Built-in"), .builtin = true},
                     {.id = 2, .name = QStringLiteral("DELL U2720Q")}};
             },
         .lid = [] { return std::optional<bool>(false); },
         .doctor = &doctor});
    Wrapped page(PageView::face(SettingsPage::displays), pane); // takes the pane
    shot(page, "displays", {760, 1000});
    EXPECT_EQ(pane->screenLines(),
              (QStringList{QStringLiteral("Built-in · no notch"),
                           QStringLiteral("DELL U2720Q · no notch"), QStringLiteral("Lid open")}));
    ASSERT_EQ(pane->logLines().size(), 2);
    EXPECT_TRUE(pane->logLines().at(0).endsWith(QStringLiteral("STILL WRONG")));
    EXPECT_TRUE(pane->logLines().at(1).endsWith(QStringLiteral("fixed")));
    // the entry that was not repaired is drawn red
    bool red = false;
    for (const QLabel* l : pane->findChildren<QLabel*>())
        if (l->text() == pane->logLines().at(0))
            red = l->palette().color(QPalette::WindowText) == IOS::red();
    EXPECT_TRUE(red);
}

// A computer on a cable.
class NoWifi final : public WifiNetwork
{
public:
    std::optional<Network> current() override { return std::nullopt; }
    void password(const Network&, QObject*,
                  std::function<void(std::optional<QString>)> done) override
    {
        done(std::nullopt);
    }
};

// The feature pages start from an empty settings domain.
class FeatureRender : public PagesRender
{
protected:
    void SetUp() override { clear(); }
    void TearDown() override
    {
        PagesRender::TearDown();
        clear();
    }
    static void clear()
    {
        for (const QString& key : Defaults::standard().keys())
            Defaults::standard().remove(key);
    }
};

TEST_F(FeatureRender, CallsWithNamesAndSubtitlesOnAndOff)
{
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on);
        Defaults::standard().set(QStringLiteral("calls.name"), on);
        Defaults::standard().set(QStringLiteral("calls.subtitles"),
                                 on ? QStringLiteral("ar") : QString());
        CallsPage page(
            PageView::face(SettingsPage::calls),
            {.prepare = [] {}, .fullName = [] { return QStringLiteral("Solario Dal"); }});
        shot(page, on ? "calls-on" : "calls-off");
        EXPECT_EQ(showsLabel(page, QStringLiteral("Names to listen for")), on);
        EXPECT_EQ(showsLabel(page, QStringLiteral("Translated into")), on);
        EXPECT_EQ(page.namesField()->isVisibleTo(&page), on);
        EXPECT_EQ(page.namesField()->text(), QStringLiteral("Solario"));
    }
}

TEST_F(FeatureRender, NearbyWithAPairedOfflineAnUnpairedOnlineAndACloseOne)
{
    Defaults::standard().set(QStringLiteral("nearby.on"), true);
    QuietNearby quiet;
    Nearby& n = *quiet.model;
    n.setPeers({{.id = QStringLiteral("a"), .name = QStringLiteral("Studio laptop")},
                {.id = QStringLiteral("c"), .name = QStringLiteral("Desk tower")}});
    n.setPaired({{QStringLiteral("b"), {QStringLiteral("Attic laptop")}}});
    n.seen(QStringLiteral("c"), -45);
    n.seen(QStringLiteral("c"), -47);
    NearbyPage page(PageView::face(SettingsPage::nearby), {.nearby = &n});
    shot(page, "nearby");
    const QStringList statuses = page.rows()->statuses();
    EXPECT_TRUE(statuses.contains(QStringLiteral("Not on the network · paired")))
        << statuses.join('|').toStdString();
    EXPECT_TRUE(statuses.contains(QStringLiteral("On the network")));
    EXPECT_TRUE(statuses.contains(QStringLiteral("On the network · right next to you")));
    QStringList buttons = page.rows()->buttons();
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{"Forget", "Pair", "Pair"}));
    EXPECT_TRUE(page.listCard()->isVisibleTo(&page));
}

TEST_F(FeatureRender, CopyInSimpleWithBothLensesOff)
{
    ModeModel::shared().set(OmbryMode::simple);
    CopyPage page(PageView::face(SettingsPage::copy), {.lensChanged = [] {}});
    shot(page, "copy-simple");
    EXPECT_FALSE(page.translatePicker()->isEnabled());
    EXPECT_FALSE(page.moneySwitch()->isEnabled());
    EXPECT_FALSE(page.rateRow()->isVisibleTo(&page));
    int fullOnly = 0;
    for (const QLabel* l : page.findChildren<QLabel*>())
        fullOnly += l->text() == PageBinds::kFullOnly && l->isVisibleTo(&page) ? 1 : 0;
    EXPECT_EQ(fullOnly, 2);
}

TEST_F(FeatureRender, WifiWithASavedNetwork)
{
    auto store = std::make_shared<FakeKeychain>();
    WifiKeychain keychain(store);
    ASSERT_EQ(keychain.write(QStringLiteral("sesame"), QStringLiteral("Guest room")), 0);
    Defaults::standard().set(QStringLiteral("wifi.ssid"), QStringLiteral("Guest room"));
    WifiAuto wifi(std::make_unique<NoWifi>(), keychain);
    WifiPage page(PageView::face(SettingsPage::wifi), {.keychain = &keychain, .wifi = &wifi});
    page.setAttribute(Qt::WA_DontShowOnScreen);
    page.show(); // comes on screen: reads the keyring
    EXPECT_EQ(page.passwordField()->text(), QStringLiteral("sesame"));
    EXPECT_EQ(page.passwordField()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(page.ssidField()->text(), QStringLiteral("Guest room"));
    EXPECT_TRUE(page.saveButton()->isEnabled());
    EXPECT_EQ(page.networkName()->text(), QStringLiteral("—"));
    shot(page, "wifi");
    page.hide();
    EXPECT_TRUE(page.passwordField()->text().isEmpty());
}

TEST_F(FeatureRender, TheScreenPrompterDayAndHeadphonesPages)
{
    ScreenPage screen(PageView::face(SettingsPage::screen),
                      {.region = [] { return std::optional<QString>("LB"); }});
    shot(screen, "screen");
    EXPECT_TRUE(showsLabel(screen, QStringLiteral("All → Screen → Numbers")));

    Defaults::standard().set(QStringLiteral("prompter.text"),
                             QStringLiteral("and that is why every floor has its own terrace"));
    PrompterPage prompter(PageView::face(SettingsPage::prompter), {.edit = [] {}, .show = [] {}});
    shot(prompter, "prompter");
    EXPECT_TRUE(showsLabel(prompter, QStringLiteral("10 words")));

    FakePasteboard board;
    FakeIdleTime idle;
    ClipboardModel clip({.board = &board, .idle = &idle, .settings = &Defaults::standard()});
    DayPage day(PageView::face(SettingsPage::day), {.clipboard = &clip, .play = [] {}});
    shot(day, "day");

    HeadphonesPage headphones(PageView::face(SettingsPage::headphones),
                              {.earsOn = [] {}, .earsOff = [] {}, .headOn = [] {}});
    shot(headphones, "headphones");
    EXPECT_TRUE(showsLabel(headphones, QStringLiteral("Nod yes, shake no")));
    EXPECT_TRUE(showsLabel(day, QStringLiteral("Play my week on Friday at 6 pm")));
}

} // namespace
