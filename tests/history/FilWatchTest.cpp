#include "history/FilWatch.h"

#include <gtest/gtest.h>

namespace {

// The journal's call watch on a clock the test sets and a summary it gives.
struct Rig
{
    QDateTime now = QDateTime(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC);
    std::optional<QString> line = QStringLiteral("1 enquiry");
    std::vector<std::pair<QDateTime, QDateTime>> asked;
    std::vector<std::pair<NotePill, double>> pills;
    std::vector<double> outages;
    FilWatch watch{{.now = [this] { return now; },
                    .summary =
                        [this](const QDateTime& from, const QDateTime& to) {
                            asked.emplace_back(from, to);
                            return line;
                        },
                    .offer = [this](const NotePill& p, double s) { pills.emplace_back(p, s); },
                    .outage = [this](double s) { outages.push_back(s); }}};
};

TEST(FilWatch, LongCallEndsWithItsSummaryPill)
{
    Rig rig;
    const QDateTime start = rig.now;
    rig.watch.callState(true);
    rig.now = start.addSecs(100);
    rig.watch.callState(true); // still the same call
    rig.now = start.addSecs(300);
    rig.watch.callState(false);
    ASSERT_EQ(rig.asked.size(), 1u);
    EXPECT_EQ(rig.asked[0].first, start);
    EXPECT_EQ(rig.asked[0].second, rig.now);
    ASSERT_EQ(rig.pills.size(), 1u);
    const NotePill& pill = rig.pills[0].first;
    EXPECT_EQ(pill.id, "away.call");
    EXPECT_EQ(pill.title, "After the call");
    EXPECT_EQ(pill.line, "1 enquiry");
    EXPECT_EQ(pill.symbol, "phone.down.fill");
    EXPECT_EQ(pill.action, NotePill::Action::of(NotePill::Action::Kind::openFil));
    EXPECT_EQ(pill.rank, 2);
    EXPECT_FALSE(pill.keepText);
    EXPECT_EQ(rig.pills[0].second, 12);
    // the call is over: another end says nothing
    rig.watch.callState(false);
    EXPECT_EQ(rig.pills.size(), 1u);
}

TEST(FilWatch, ShortOrQuietCallsGiveNoPill)
{
    Rig shortCall;
    shortCall.watch.callState(true);
    shortCall.now = shortCall.now.addSecs(299);
    shortCall.watch.callState(false);
    EXPECT_TRUE(shortCall.asked.empty());
    EXPECT_TRUE(shortCall.pills.empty());

    Rig quiet; // nothing journalled meanwhile
    quiet.line = std::nullopt;
    quiet.watch.callState(true);
    quiet.now = quiet.now.addSecs(900);
    quiet.watch.callState(false);
    EXPECT_EQ(quiet.asked.size(), 1u);
    EXPECT_TRUE(quiet.pills.empty());

    Rig never; // an end without a start
    never.watch.callState(false);
    EXPECT_TRUE(never.asked.empty());
}

TEST(FilWatch, AnOutageIsJournalledFromItsFirstDrop)
{
    Rig rig;
    rig.watch.network(true); // up with no drop on record
    rig.watch.network(false);
    rig.now = rig.now.addSecs(30);
    rig.watch.network(false); // still the same outage
    rig.now = rig.now.addSecs(12);
    rig.watch.network(true);
    rig.now = rig.now.addSecs(5);
    rig.watch.network(true);
    EXPECT_EQ(rig.outages, std::vector<double>{42});
}

} // namespace
