// The settings window's navigation: the stored page, the sidebar's search,
// the ways in, the Discover cards and the try-it samples.
#include "settingswindow/SettingsWindow.h"

#include "ProbeRig.h"
#include "SettingsPagePrint.h"
#include "base/Defaults.h"
#include "fakes/FakeAlertHost.h"
#include "fakes/FakeWorkQueue.h"
#include "pills/PillActions.h"
#include "pills/TovoPills.h"
#include "settingswindow/DiscoverPage.h"
#include "settingswindow/PageView.h"
#include "settingswindow/SettingsNav.h"
#include "settingswindow/SettingsView.h"
#include "support/Until.h"
#include "ui/SettingsKit.h"

#include <QAbstractButton>
#include <QListWidget>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

std::vector<SettingsPage> pagesOf(const std::vector<SettingsPages::Section>& sections)
{
    std::vector<SettingsPage> out;
    for (const SettingsPages::Section& s : sections)
        out.insert(out.end(), s.pages.begin(), s.pages.end());
    return out;
}

SettingsView& view()
{
    return *SettingsWindow::shared().view();
}

// The window's detail shows a page, and its view is the one for it.
SettingsPage shown()
{
    return view().pageView()->page();
}

using Window = WindowTest;

TEST(SettingsNav, StartsFromTheStoredPageOrEssentials)
{
    struct Case
    {
        const char* name;
        std::optional<QVariant> stored;
        SettingsPage want;
    };
    const Case cases[] = {
        {"nothing_stored", std::nullopt, SettingsPage::essentials},
        {"no_such_page", QStringLiteral("nosuch"), SettingsPage::essentials},
        {"not_a_string", 3, SettingsPage::essentials},
        {"a_page", QStringLiteral("about"), SettingsPage::about},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QVariantMap initial;
        if (c.stored)
            initial.insert(QString::fromLatin1(SettingsNav::kKey), *c.stored);
        const std::unique_ptr<Defaults> settings = Defaults::inMemory(initial);
        EXPECT_EQ(SettingsNav(settings.get()).page(), c.want);
    }
}

TEST(SettingsNav, SettingThePageItHasRewritesTheKeyWithoutAChange)
{
    const std::unique_ptr<Defaults> settings =
        Defaults::inMemory({{QString::fromLatin1(SettingsNav::kKey), QStringLiteral("nosuch")}});
    SettingsNav nav(settings.get());
    QSignalSpy changes(&nav, &SettingsNav::pageChanged);

    nav.setPage(SettingsPage::essentials);
    EXPECT_EQ(settings->string(QString::fromLatin1(SettingsNav::kKey)),
              QStringLiteral("essentials"));
    EXPECT_EQ(changes.count(), 0);

    nav.setPage(SettingsPage::nearby);
    EXPECT_EQ(settings->string(QString::fromLatin1(SettingsNav::kKey)), QStringLiteral("nearby"));
    EXPECT_EQ(changes.count(), 1);
}

TEST(SettingsSearch, MatchesTitlesPromisesAndDiscoverCards)
{
    using P = SettingsPage;
    struct Case
    {
        const char* name;
        QString query;
        std::vector<SettingsPage> want;
    };
    const Case cases[] = {
        {"blanks_and_capitals", QStringLiteral("  WI-fi "), {P::wifi}},
        {"through_a_promise", QStringLiteral("full-screen APP"), {P::displays}},
        {"through_a_card_line_only", QStringLiteral("doorbell"), {P::headphones}},
        {"no_match", QStringLiteral("zeppelin"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pagesOf(SettingsView::sections(c.query)), c.want);
    }
    // every page for blanks alone, in the sidebar's order
    EXPECT_EQ(pagesOf(SettingsView::sections(QStringLiteral("   "))).size(), 16u);
}

TEST_F(Window, NoMatchLeavesTheProfileRowAndTheDetailKeepsItsPage)
{
    SettingsWindow::shared().show(SettingsPage::calls);
    view().setQuery(QStringLiteral("zeppelin"));
    EXPECT_EQ(view().sidebar()->count(), 1) << "only the profile row";
    EXPECT_TRUE(view().listed().empty());
    EXPECT_EQ(shown(), SettingsPage::calls);

    view().setQuery(QStringLiteral(" WI-fi "));
    EXPECT_EQ(view().listed(), std::vector{SettingsPage::wifi});
    EXPECT_EQ(view().sidebar()->count(), 3) << "the profile row, the More header, Guest Wi-Fi";
    EXPECT_EQ(shown(), SettingsPage::calls);
}

TEST_F(Window, OpensOnAPageAndFollowsTheSidebar)
{
    SettingsWindow& w = SettingsWindow::shared();
    w.show(SettingsPage::discover);
    QWidget* window = w.window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Ombry Settings"));
    EXPECT_EQ(window->size(), QSize(940, 660));
    EXPECT_EQ(window->minimumSize(), QSize(820, 560));
    EXPECT_FALSE(window->windowIcon().isNull());

    // a pill that leads to a page while the window shows another
    w.show(SettingsPage::nearby);
    EXPECT_EQ(SettingsNav::shared().page(), SettingsPage::nearby);
    EXPECT_EQ(shown(), SettingsPage::nearby);

    // a row of the sidebar selects its page
    QListWidget* list = view().sidebar();
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text() == QStringLiteral("Your day"))
            list->setCurrentRow(i);
    EXPECT_EQ(SettingsNav::shared().page(), SettingsPage::day);
    EXPECT_EQ(shown(), SettingsPage::day);
    // the header and profile rows take no selection
    list->setCurrentRow(0);
    EXPECT_EQ(SettingsNav::shared().page(), SettingsPage::day);
}

TEST_F(Window, ClosingHidesAndTheNextShowBringsBackTheSameWindowOnEssentials)
{
    SettingsWindow& w = SettingsWindow::shared();
    w.show(SettingsPage::about);
    QPointer<QWidget> window = w.window();
    ASSERT_TRUE(window);
    window->close();
    QCoreApplication::processEvents();
    ASSERT_TRUE(window) << "closed, not deleted";
    EXPECT_FALSE(window->isVisible());

    w.show();
    EXPECT_EQ(w.window(), window.data());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(SettingsNav::shared().page(), SettingsPage::essentials);
    EXPECT_EQ(shown(), SettingsPage::essentials);
}

TEST_F(Window, ADiscoverCardSwitchesThePageFromInsideItsOwnClick)
{
    SettingsWindow::shared().show(SettingsPage::discover);
    auto* discover = qobject_cast<DiscoverPage*>(view().pageView()->view());
    ASSERT_NE(discover, nullptr);
    QPointer<PageView> old = view().pageView();
    QPointer<QAbstractButton> card = discover->catalogueCards().at(6); // House ears

    QTest::mouseClick(card, Qt::LeftButton);
    EXPECT_EQ(SettingsNav::shared().page(), SettingsPage::headphones);
    EXPECT_EQ(shown(), SettingsPage::headphones);
    EXPECT_TRUE(old) << "the old page lives until its click is over";
    EXPECT_TRUE(until([&] { return !old; }));
}

TEST_F(Window, PillsOpenThePageTheyNameOrEssentials)
{
    PillActions actions;
    SettingsWindow::fillPillActions(actions);
    const auto tap = [&](const NotePill::Action& action) {
        actions.run(
            NotePill{.id = QStringLiteral("p"), .title = QStringLiteral("p"), .action = action});
    };

    tap(NotePill::Action::settingsPage(QStringLiteral("privacy")));
    EXPECT_TRUE(SettingsWindow::shared().window()->isVisible());
    EXPECT_EQ(SettingsNav::shared().page(), SettingsPage::privacy);

    tap(NotePill::Action::settingsPage(QStringLiteral("nosuch")));
    EXPECT_EQ(SettingsNav::shared().page(), SettingsPage::essentials);
    EXPECT_EQ(shown(), SettingsPage::essentials);

    SettingsNav::shared().setPage(SettingsPage::calls);
    tap(NotePill::Action::of(NotePill::Action::Kind::openSettings));
    EXPECT_EQ(SettingsNav::shared().page(), SettingsPage::calls)
        << "a visible window keeps its page";
}

TEST(DiscoverPage, MomentsFilterTheCatalogue)
{
    DiscoverPage page(PageView::face(SettingsPage::discover));
    EXPECT_EQ(page.headlineCards().size(), 5u);
    EXPECT_EQ(page.catalogueCards().size(), 18u);
    page.setMoment(DiscoverRules::Moment::headphones);
    QCoreApplication::processEvents();
    QStringList names;
    for (const QAbstractButton* card : page.catalogueCards())
        names << card->text();
    EXPECT_EQ(names, (QStringList{QStringLiteral("House ears"), QStringLiteral("Nod & shake")}));
}

TEST(Picker, SelectsThePairWithinARelativeToleranceAndNothingOutsideThePairs)
{
    const QList<PickerItem> items{{QStringLiteral("10"), 10.0},
                                  {QStringLiteral("12"), 12.0},
                                  {QStringLiteral("Off"), QString()}};
    QVariant stored = 1.2 / 0.1;
    ASSERT_NE(stored.toDouble(), 12.0);
    std::unique_ptr<SPicker> box(picker(
        items, [&] { return stored; }, [&](const QVariant& v) { stored = v; }));
    EXPECT_EQ(box->currentIndex(), 1);

    stored = 13.0;
    box->refresh();
    EXPECT_EQ(box->currentIndex(), -1);
    stored = QString();
    box->refresh();
    EXPECT_EQ(box->currentIndex(), 2) << "an empty string is a value of its own";

    // a choice stores its value and shows what is stored then
    emit box->activated(0);
    EXPECT_EQ(stored, QVariant(10.0));
    EXPECT_EQ(box->currentIndex(), 0);
}

// The queue on a clock the test moves, with a host that can show.
struct PillTime
{
    const QDateTime base = QDateTime::fromSecsSinceEpoch(1791450000, Qt::UTC);
    FakeWorkQueue queue;
    FakeAlertHost host;
    TovoPills pills;
    int offers = 0;

    PillTime()
    {
        pills.setTime(queue, [this] { return base.addMSecs(qRound64(queue.now * 1000)); });
        pills.host = &host;
        pills.onShow = [this](const PillContent&) { ++offers; };
    }
    QString current() const
    {
        if (!pills.current())
            return {};
        return std::get<NotePill>(pills.current()->content).id;
    }
};

TEST(TryIt, ASampleWaitsBehindAHigherPillThenShowsForSixSeconds)
{
    PillTime t;
    t.pills.offer(
        NotePill{.id = QStringLiteral("urgent"), .title = QStringLiteral("Urgent"), .rank = 50},
        10);
    SettingsPages::tryIt(SettingsPage::calls, t.pills);
    EXPECT_EQ(t.current(), QStringLiteral("urgent"));
    ASSERT_EQ(t.pills.waiting().size(), 1);
    const auto& sample = std::get<NotePill>(t.pills.waiting().first().content);
    EXPECT_EQ(sample.id, QStringLiteral("try.calls"));
    EXPECT_EQ(sample.title, QStringLiteral("They said your name"));
    EXPECT_EQ(sample.line, QStringLiteral("You've been quiet 12 s · sample"));

    // the urgent pill's time runs out, then the sample shows for its own 6 s
    t.queue.advance(10.5);
    ASSERT_EQ(t.current(), QStringLiteral("try.calls"));
    EXPECT_NEAR(t.pills.now().msecsTo(t.pills.current()->until) / 1000.0, 6, 0.5);
    t.queue.advance(6.5);
    EXPECT_EQ(t.current(), QString());
}

TEST(TryIt, PagesWithoutASampleRaiseNothing)
{
    PillTime t;
    for (const SettingsPage page : {SettingsPage::essentials, SettingsPage::about}) {
        SettingsPages::tryIt(page, t.pills);
        EXPECT_FALSE(PageView::face(page).tryIt) << toRaw(page).toStdString();
    }
    EXPECT_EQ(t.offers, 0);
    EXPECT_FALSE(t.pills.showing());
    EXPECT_TRUE(t.pills.waiting().isEmpty());
}

} // namespace
