// The Essentials, General, Privacy and Displays pages rendered offscreen at
// scale 2 (renders/settingswindow/<page>.png), with what each picture must
// hold checked in its widgets.
#include "ProbeRig.h"
#include "base/Defaults.h"
#include "settings/ModeModel.h"
#include "settingswindow/DisplaysPane.h"
#include "settingswindow/EssentialsPage.h"
#include "settingswindow/GeneralPage.h"
#include "settingswindow/PageView.h"
#include "settingswindow/PrivacyPage.h"
#include "shell/ShellDoctor.h"
#include "support/Until.h"
#include "ui/NoirKit.h"
#include "ui/SettingsKit.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLabel>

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

} // namespace
