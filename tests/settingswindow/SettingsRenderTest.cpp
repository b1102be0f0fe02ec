// The settings window rendered offscreen at scale 2 into PNG files beside
// the test binary (renders/settingswindow/), with what each picture must
// hold checked in its widgets and its pixels.
#include "ProbeRig.h"
#include "settingswindow/DiscoverPage.h"
#include "settingswindow/NeedsRow.h"
#include "settingswindow/PageView.h"
#include "settingswindow/SettingsNav.h"
#include "settingswindow/SettingsView.h"
#include "settingswindow/SettingsWindow.h"
#include "support/Render.h"
#include "support/Until.h"
#include "ui/NoirKit.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include <gtest/gtest.h>

namespace {

QImage snap(const char* name)
{
    QWidget* window = SettingsWindow::shared().window();
    QCoreApplication::processEvents();
    QImage image(window->size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    window->render(&image);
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

// The area of a widget in the picture's pixels.
QRect pixels(const QWidget* w)
{
    const QWidget* window = w->window();
    return QRect(w->mapTo(window, QPoint(0, 0)) * 2, w->size() * 2);
}

class Render : public WindowTest
{
protected:
    SettingsView& view() { return *SettingsWindow::shared().view(); }
    PageView& page() { return *view().pageView(); }
    DiscoverPage* discover() { return qobject_cast<DiscoverPage*>(page().view()); }
};

TEST_F(Render, DiscoverWithTheSidebar)
{
    SettingsWindow::shared().show(SettingsPage::discover);
    // the profile row, three headers and the sixteen pages
    EXPECT_EQ(view().sidebar()->count(), 1 + 3 + 16);
    EXPECT_EQ(view().listed().size(), 16u);
    ASSERT_NE(discover(), nullptr);
    EXPECT_EQ(discover()->headlineCards().size(), 5u);
    EXPECT_EQ(discover()->catalogueCards().size(), 18u);
    EXPECT_TRUE(showsLabel(page(), QStringLiteral("Start here")));
    QStringList chips;
    for (const DiscoverRules::Moment m : DiscoverRules::allMoments)
        for (const QAbstractButton* b : page().findChildren<QAbstractButton*>())
            if (b->text() == DiscoverRules::label(m) && b->isCheckable())
                chips << b->text();
    EXPECT_EQ(chips.size(), 6) << chips.join(u',').toStdString();
    const QImage image = snap("discover");
    // the headline cards stand side by side at this width
    const QAbstractButton* first = discover()->headlineCards().front();
    const QAbstractButton* second = discover()->headlineCards().at(1);
    EXPECT_EQ(first->y(), second->y());
    EXPECT_GE(first->height(), 124);
    // the first card's tile is drawn in its page's colour (Essentials: orange)
    EXPECT_GT(countNear(image, IOS::orange(), pixels(first)), 200);
    // the profile row's icon (its black notch) is drawn at the top of the sidebar
    QWidget* viewport = view().sidebar()->viewport();
    const QRect row = view().sidebar()->visualItemRect(view().sidebar()->item(0));
    const QRect profile(viewport->mapTo(viewport->window(), row.topLeft()) * 2, row.size() * 2);
    EXPECT_GE(row.height(), 50);
    EXPECT_GT(countNear(image, QColor(0, 0, 0), profile, 8), 100);
}

TEST_F(Render, CallsWithStepsNeedsAndFoot)
{
    SettingsWindow::shared().show(SettingsPage::calls);
    auto* needs = page().findChild<NeedsRow*>();
    ASSERT_NE(needs, nullptr);
    ASSERT_TRUE(until([&] { return !needs->rows().isEmpty(); }));
    QStringList chips;
    for (const PermissionRow& r : needs->rows())
        chips << r.id;
    EXPECT_EQ(chips, (QStringList{QStringLiteral("mic"), QStringLiteral("speech"),
                                  QStringLiteral("screen")}));
    bool tryIt = false;
    for (const QAbstractButton* b : page().findChildren<QAbstractButton*>())
        tryIt = tryIt ||
                (b->text() == QStringLiteral("Try it in the notch") && b->isVisibleTo(&page()));
    EXPECT_TRUE(tryIt);
    for (const QString& step : SettingsPages::steps(SettingsPage::calls))
        EXPECT_TRUE(showsLabel(page(), step)) << step.toStdString();
    EXPECT_TRUE(showsLabel(page(), QStringLiteral("HOW IT WORKS")));
    EXPECT_TRUE(showsLabel(page(), QStringLiteral("IT NEEDS")));
    EXPECT_TRUE(showsLabel(page(), *SettingsPages::foot(SettingsPage::calls)));
    const QImage image = snap("calls");
    // the header's tile and the step badges in the page's green
    EXPECT_GT(countNear(image, IOS::green(), pixels(&page())), 2000);
}

TEST_F(Render, DiscoverWithHeadphonesOn)
{
    SettingsWindow::shared().show(SettingsPage::discover);
    ASSERT_NE(discover(), nullptr);
    QAbstractButton* chip = nullptr;
    for (QAbstractButton* b : page().findChildren<QAbstractButton*>())
        if (b->text() == QStringLiteral("Headphones on"))
            chip = b;
    ASSERT_NE(chip, nullptr);
    chip->click();
    EXPECT_EQ(discover()->moment(), DiscoverRules::Moment::headphones);
    QCoreApplication::processEvents();
    ASSERT_EQ(discover()->catalogueCards().size(), 2u);
    const QImage image = snap("discover-headphones");
    // the chosen chip is filled with the primary colour
    const QColor primary = chip->palette().color(QPalette::WindowText);
    EXPECT_GT(countNear(image, primary, pixels(chip), 24), pixels(chip).width() * 4);
    // the two cards in blue tiles (With headphones)
    for (const QAbstractButton* card : discover()->catalogueCards())
        EXPECT_GT(countNear(image, IOS::blue(), pixels(card)), 200);
}

TEST_F(Render, SearchLeavesGuestWiFi)
{
    SettingsWindow::shared().show(SettingsPage::essentials);
    view().search()->setText(QStringLiteral(" WI-fi "));
    EXPECT_EQ(view().listed(), std::vector{SettingsPage::wifi});
    EXPECT_EQ(SettingsNav::shared().page(), SettingsPage::essentials);
    EXPECT_EQ(page().page(), SettingsPage::essentials);
    snap("search-wifi");
}

} // namespace
