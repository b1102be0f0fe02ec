#include "history/ClipboardModel.h"

#include "../fakes/FakeIdleTime.h"
#include "../fakes/FakePasteboard.h"
#include "base/Defaults.h"
#include "history/ClipRules.h"
#include "settings/ModeRules.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

const QTimeZone kZone(3 * 3600); // the user's zone: midnight is 21:00 UTC
const QDateTime kNoon(QDate(2026, 10, 8), QTime(9, 0), Qt::UTC); // 12:00 there

ClipItem item(const QString& text, const QDateTime& at)
{
    return {.id = QUuid::createUuid(), .text = text, .at = at, .app = QString()};
}

QStringList texts(const std::vector<ClipItem>& items)
{
    QStringList out;
    for (const ClipItem& i : items)
        out << i.text;
    return out;
}

TEST(ClipRules, TodayKeepsTheItemsOfTheDayInTheUsersZone)
{
    const QDateTime midnight(QDate(2026, 10, 8), QTime(0, 0), kZone);
    const std::vector<ClipItem> items{
        item(QStringLiteral("a minute ago"), kNoon.addSecs(-60)),
        item(QStringLiteral("just after midnight"), midnight.addSecs(60)),
        item(QStringLiteral("just before midnight"), midnight.addSecs(-60)),
    };
    EXPECT_EQ(texts(ClipRules::today(items, kNoon, kZone)),
              (QStringList{QStringLiteral("a minute ago"), QStringLiteral("just after midnight")}));
    // ten hours west of UTC the three lie on one day
    EXPECT_EQ(ClipRules::today(items, kNoon, QTimeZone(-10 * 3600)).size(), 3u);
    EXPECT_TRUE(ClipRules::today({}, kNoon, kZone).empty());
}

// The model on a fake clipboard, idle clock and settings, in the full mode.
struct ClipboardModelRig
{
    FakePasteboard board;
    FakeIdleTime idle;
    std::unique_ptr<Defaults> settings = Defaults::inMemory();
    QDateTime now = kNoon;
    bool lens = false;
    QStringList seen; // what reached the lens
    std::unique_ptr<ClipboardModel> model;

    explicit ClipboardModelRig(bool on = true)
    {
        OmbryModes::setCurrent(OmbryMode::full);
        settings->set(QStringLiteral("clip.on"), on);
        board.offer(QStringLiteral("there before the start"));
        model = std::make_unique<ClipboardModel>(
            ClipboardModel::Services{.board = &board,
                                     .idle = &idle,
                                     .settings = settings.get(),
                                     .now = [this] { return now; },
                                     .zone = [] { return kZone; }});
        model->lensOn = [this] { return lens; };
        model->onText = [this](const QString& text) { seen << text; };
        model->start();
    }
    ~ClipboardModelRig() { OmbryModes::resetCurrent(); }

    QStringList history() const { return texts(model->items()); }
};

const Pasteboard::Owner kEditor{QStringLiteral("org.gnome.TextEditor"),
                                QStringLiteral("Text Editor")};
const Pasteboard::Owner kKeePass{QStringLiteral("org.keepassxc.keepassxc"),
                                 QStringLiteral("KeePassXC")};

TEST(ClipboardModel, RecordsCopiesOfOthersWithTheirProgram)
{
    ClipboardModelRig r;
    ASSERT_TRUE(r.model->polling());
    r.model->tick();
    EXPECT_TRUE(r.model->items().empty()); // what was there first is never taken

    r.board.offer(QStringLiteral("K07-C2 is free"), kEditor);
    r.model->tick();
    ASSERT_EQ(r.model->items().size(), 1u);
    EXPECT_EQ(r.model->items().front().app, QStringLiteral("Text Editor"));
    EXPECT_EQ(r.model->items().front().at, kNoon);
    r.model->tick(); // the same change is seen once
    EXPECT_EQ(r.seen, QStringList{QStringLiteral("K07-C2 is free")});

    r.board.offer(QStringLiteral("walrus5"), kKeePass);
    r.model->tick();
    r.board.offer(QStringLiteral("hunter2"), kEditor,
                  {QStringLiteral("text/plain"), Pasteboard::concealedType});
    r.model->tick();
    EXPECT_EQ(r.history(), QStringList{QStringLiteral("K07-C2 is free")});
    EXPECT_EQ(r.seen.size(), 1);
}

TEST(ClipboardModel, AChangeWhileIdleIsNeverOfferedAgain)
{
    ClipboardModelRig r;
    r.idle.idle = 45;
    r.board.offer(QStringLiteral("copied by a script at night"));
    r.model->tick();
    r.idle.idle = 0.5; // the user is back
    r.model->tick();
    EXPECT_TRUE(r.model->items().empty());
    EXPECT_TRUE(r.seen.isEmpty());

    r.board.offer(QStringLiteral("copied by the user"));
    r.model->tick();
    EXPECT_EQ(r.history(), QStringList{QStringLiteral("copied by the user")});
}

TEST(ClipboardModel, ItsOwnWriteIsIgnoredButTheUsersCopyOfTheSameTextIsNot)
{
    ClipboardModelRig r;
    r.model->copy(QStringLiteral("$11.17"));
    EXPECT_EQ(r.board.plain, QStringLiteral("$11.17"));
    EXPECT_EQ(r.model->ownWrite(), r.board.count);
    r.model->tick();
    EXPECT_TRUE(r.model->items().empty());
    EXPECT_TRUE(r.seen.isEmpty());

    r.board.offer(QStringLiteral("$11.17"), kEditor);
    r.model->tick();
    EXPECT_EQ(r.history(), QStringList{QStringLiteral("$11.17")});
    EXPECT_EQ(r.seen, QStringList{QStringLiteral("$11.17")});
}

TEST(ClipboardModel, ReadsOneChangeAtATimeAndDropsWhatComesAfterThePoll)
{
    ClipboardModelRig r;
    r.board.hold = true;
    r.board.offer(QStringLiteral("first"));
    r.model->tick();
    r.board.offer(QStringLiteral("second"));
    r.model->tick(); // the first is still being read
    EXPECT_EQ(r.board.reads, 1);
    EXPECT_TRUE(r.model->reading());
    ASSERT_TRUE(r.board.answer());
    r.model->tick();
    ASSERT_TRUE(r.board.answer());
    EXPECT_EQ(r.history(), (QStringList{QStringLiteral("second"), QStringLiteral("first")}));
    EXPECT_EQ(r.seen, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));

    // the simple mode came while a change was read: it is not taken
    r.board.offer(QStringLiteral("read across the switch"));
    r.model->tick();
    r.model->modeStopped();
    ASSERT_TRUE(r.board.answer());
    EXPECT_FALSE(r.model->reading());
    EXPECT_EQ(r.seen.size(), 2);
}

TEST(ClipboardModel, SwitchingOnTakesWhatIsThereAsSeen)
{
    struct Case
    {
        const char* name;
        std::function<void(ClipboardModelRig&)> switchOn;
    };
    const Case cases[] = {
        {"history", [](ClipboardModelRig& r) { r.model->enable(); }},
        {"lens",
         [](ClipboardModelRig& r) {
             r.lens = true;
             r.model->lensChanged();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClipboardModelRig r(false);
        EXPECT_FALSE(r.model->polling());
        r.board.offer(QStringLiteral("copied while both were off"));
        c.switchOn(r);
        ASSERT_TRUE(r.model->polling());
        r.model->tick();
        EXPECT_TRUE(r.model->items().empty());
        EXPECT_TRUE(r.seen.isEmpty());
        r.board.offer(QStringLiteral("the next copy"));
        r.model->tick();
        EXPECT_EQ(r.seen, QStringList{QStringLiteral("the next copy")});
    }
}

TEST(ClipboardModel, WithTheHistoryOffTextsReachTheLensOnly)
{
    ClipboardModelRig r(false);
    r.lens = true;
    r.model->lensChanged();
    r.board.offer(QStringLiteral("15 000 000 LBP"));
    r.model->tick();
    EXPECT_EQ(r.seen, QStringList{QStringLiteral("15 000 000 LBP")});
    EXPECT_TRUE(r.model->items().empty());

    // the history on, then off: it empties, and the lens keeps the poll
    r.model->enable();
    r.board.offer(QStringLiteral("$1,250"));
    r.model->tick();
    EXPECT_EQ(r.model->items().size(), 1u);
    r.model->disable();
    EXPECT_TRUE(r.model->items().empty());
    EXPECT_TRUE(r.model->polling());
    EXPECT_EQ(r.settings->boolValue(QStringLiteral("clip.on")), false);
    r.lens = false;
    r.model->lensChanged();
    EXPECT_FALSE(r.model->polling());
}

TEST(ClipboardModel, PaceFollowsTheIdleTime)
{
    ClipboardModelRig r;
    struct Step
    {
        double idle;
        double every;
    };
    const Step steps[] = {{0, 1}, {29.9, 1}, {30, 5}, {300, 5}, {0.2, 1}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.idle);
        r.idle.idle = s.idle;
        r.model->tick();
        EXPECT_EQ(r.model->every(), s.every);
        EXPECT_TRUE(r.model->polling());
    }
}

// An idle time the desktop cannot tell counts as someone at the computer: the
// poll keeps its pace of a second and a copy is kept, whatever came before.
TEST(ClipboardModel, AnUnknownIdleTimeIsSomeoneThere)
{
    struct Case
    {
        const char* name;
        std::optional<double> before;
    };
    const Case cases[] = {
        {.name = "from_the_start", .before = std::nullopt},
        {.name = "after_an_idle_spell", .before = 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClipboardModelRig r;
        r.idle.idle = c.before;
        r.model->tick();
        r.idle.idle = std::nullopt;
        r.board.offer(QStringLiteral("copied while the count is unknown"));
        r.model->tick();
        EXPECT_EQ(r.model->every(), 1);
        EXPECT_EQ(r.history(), QStringList{QStringLiteral("copied while the count is unknown")});
    }
}

TEST(ClipboardModel, TheSimpleModePollsNothing)
{
    ClipboardModelRig r(false);
    r.lens = true;
    OmbryModes::setCurrent(OmbryMode::simple);
    r.model->enable();
    r.model->lensChanged();
    r.model->start();
    EXPECT_FALSE(r.model->polling());

    // back in the full mode: what was copied meanwhile counts as seen
    r.board.offer(QStringLiteral("copied in the simple mode"));
    OmbryModes::setCurrent(OmbryMode::full);
    r.model->modeStarted();
    ASSERT_TRUE(r.model->polling());
    r.model->tick();
    EXPECT_TRUE(r.seen.isEmpty());
    r.model->modeStopped();
    EXPECT_FALSE(r.model->polling());
}

TEST(ClipboardModel, TheNextDayStartsAnEmptyHistory)
{
    ClipboardModelRig r;
    r.board.offer(QStringLiteral("yesterday's"));
    r.model->tick();
    r.now = QDateTime(QDate(2026, 10, 8), QTime(21, 0, 30), Qt::UTC); // 00:00:30 there
    r.model->tick();
    EXPECT_TRUE(r.model->items().empty());
}

} // namespace
