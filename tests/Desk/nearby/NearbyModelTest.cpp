#include "NearbyRig.h"
#include "settings/ModeRules.h"

#include <gtest/gtest.h>

namespace {

using Found = NearbyDiscovery::Found;
using Row = Nearby::Row;

const NearbyEndpoint kSomewhere{QHostAddress(QStringLiteral("192.168.1.20")), 5000};

Found at(const QString& id, const QString& name,
         std::optional<NearbyEndpoint> endpoint = kSomewhere)
{
    return {NearbyRules::serviceName(id, name), endpoint};
}

NearbyRules::Header pairRequest(const QString& from, const QString& name, const QString& token)
{
    return {.kind = QStringLiteral("pair"), .from = from, .name = name, .token = token};
}

void storePairs(NearbyStack& s, const NearbyRules::PairTable& table)
{
    s.prefs->set(QStringLiteral("nearby.paired"), NearbyRules::stored(table));
    s.model->start();
}

QStringList names(const QList<Row>& rows)
{
    QStringList out;
    for (const Row& r : rows)
        out << r.name;
    return out;
}

TEST(NearbyRows, PairedFirstThenByCodePoint)
{
    NearbyStack s(QStringLiteral("Here"), {});
    storePairs(s, {{"zzzzzz1111", {"Zed", "t"}},
                   {"bbbbbb2222", {"beta", "t"}},
                   {"aaaaaa3333", {"Alpha", "t"}},
                   {"eeeeee4444", {}}});
    s.sees({at("atlasatlas", "Atlas"), at("alphaalpha", "alpha"), at("atlasatlas", "Atlas"),
            at("bbbbbb2222", "beta's laptop")});
    const QList<Row> rows = s.model->rows();
    // the paired online one keeps its advertised name; an empty entry is "Computer"
    EXPECT_EQ(names(rows),
              QStringList({"Alpha", "Computer", "Zed", "beta's laptop", "Atlas", "alpha"}));
    EXPECT_EQ(rows.at(3),
              (Row{.id = "bbbbbb2222", .name = "beta's laptop", .online = true, .paired = true}));
    EXPECT_FALSE(rows.at(0).online);
}

TEST(NearbyRows, CloseNeedsAFreshReading)
{
    NearbyStack s(QStringLiteral("Here"), {});
    s.sees({at("atlasatlas", "Atlas")});
    for (int i = 0; i < 9; ++i)
        s.model->seen(QStringLiteral("atlasatlas"), -50 - i);
    EXPECT_EQ(s.model->rssi().value("atlasatlas"),
              QList<int>({-51, -52, -53, -54, -55, -56, -57, -58}));
    EXPECT_TRUE(s.model->isClose("atlasatlas"));
    EXPECT_EQ(s.model->rows().at(0).rssi, -58);
    s.clock += 9.9;
    EXPECT_TRUE(s.model->isClose("atlasatlas"));
    s.clock += 0.1;
    EXPECT_FALSE(s.model->isClose("atlasatlas"));
    EXPECT_FALSE(s.model->rows().at(0).close);
    s.model->seen(QStringLiteral("atlasatlas"), -60);
    EXPECT_TRUE(s.model->isClose("atlasatlas"));
    EXPECT_FALSE(s.model->isClose("nobodyhere"));
}

TEST(NearbyRows, ReadingsAreKeptOnlyOfKnownComputersAndOnlyForAMinute)
{
    NearbyStack s(QStringLiteral("Here"), {});
    storePairs(s, {{"pairedpair", {"Desk PC", "t"}}});
    s.sees({at("atlasatlas", "Atlas"), at("zedzedzedz", "Zed")});
    s.model->seen(QStringLiteral("strangerxx"), -40); // neither announced nor paired
    s.model->seen(QStringLiteral("atlasatlas"), -50);
    s.model->seen(QStringLiteral("pairedpair"), -50);
    EXPECT_EQ(s.model->rssi().keys(), QStringList({"atlasatlas", "pairedpair"}));

    s.clock += 59.9;
    s.model->seen(QStringLiteral("zedzedzedz"), -50);
    EXPECT_EQ(s.model->rssi().keys(), QStringList({"atlasatlas", "pairedpair", "zedzedzedz"}));
    s.clock += 0.1;
    s.model->seen(QStringLiteral("zedzedzedz"), -51);
    EXPECT_EQ(s.model->rssi().keys(), QStringList({"zedzedzedz"}));

    // gone from the network and not paired: its readings go with it
    s.model->seen(QStringLiteral("pairedpair"), -50);
    s.sees({at("atlasatlas", "Atlas")});
    EXPECT_EQ(s.model->rssi().keys(), QStringList({"pairedpair"}));
}

// Readings wait on the radio's side for the one call that takes them.
TEST(NearbySightings, KeepsTheLastReadingsOfWantedIdsForOneTake)
{
    NearbySightings sightings(8);
    sightings.want({QStringLiteral("atlasatlas"), QStringLiteral("zedzedzedz")});
    int posts = 0;
    for (int i = 0; i < 1000; ++i) {
        posts += sightings.add(QStringLiteral("new%1").arg(i), -40);
        posts += sightings.add(QStringLiteral("atlasatlas"), -50 - i % 20);
    }
    posts += sightings.add(QStringLiteral("zedzedzedz"), -70);
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(sightings.take(),
              (NearbySightings::Batch{{"atlasatlas", {-62, -63, -64, -65, -66, -67, -68, -69}},
                                      {"zedzedzedz", {-70}}}));
    EXPECT_TRUE(sightings.take().isEmpty());

    EXPECT_TRUE(sightings.add(QStringLiteral("zedzedzedz"), -71)); // the next one posts again
    sightings.want({QStringLiteral("atlasatlas")});
    EXPECT_TRUE(sightings.take().isEmpty());
}

TEST(NearbyRows, DropTargetsArePairedOnlineComputersThatAreCloseWhenAsked)
{
    for (const bool closeOnly : {true, false}) {
        SCOPED_TRACE(closeOnly);
        NearbyStack s(QStringLiteral("Here"), {});
        if (!closeOnly)
            s.prefs->set(QStringLiteral("nearby.closeOnly"), false);
        storePairs(s, {{"pairedpair", {"Desk PC", "t"}}, {"farawayfar", {"Far", "t"}}});
        s.sees({at("pairedpair", "desk"), at("unpairedun", "Other"),
                at("farawayfar", "Far", std::nullopt)});
        if (closeOnly) {
            EXPECT_TRUE(s.model->dropTargets().isEmpty()); // no Bluetooth reading
            s.model->seen(QStringLiteral("pairedpair"), -50);
            s.model->seen(QStringLiteral("pairedpair"), -50);
        }
        EXPECT_EQ(s.model->dropTargets(), QList<Nearby::DropTarget>({{QStringLiteral("pairedpair"),
                                                                      QStringLiteral("Desk PC")}}));
    }
}

TEST(NearbyStart, TheSwitchAndTheModeDecideWhatRuns)
{
    NearbyStack off(QStringLiteral("Here"), {});
    storePairs(off, {{"pairedpair", {"Desk PC", "t"}}});
    EXPECT_FALSE(off.model->port());
    EXPECT_FALSE(off.discovery->published);
    EXPECT_EQ(off.model->rows().size(), 1);

    OmbryModes::setCurrent(OmbryMode::simple);
    NearbyStack simple(QStringLiteral("Here"));
    storePairs(simple, {{"pairedpair", {"Desk PC", "t"}}});
    EXPECT_FALSE(simple.model->port());
    EXPECT_FALSE(simple.discovery->published);
    OmbryModes::resetCurrent();

    NearbyStack on(QStringLiteral("Salle | de réunion"));
    on.model->start();
    ASSERT_TRUE(on.model->port());
    ASSERT_TRUE(on.discovery->published);
    EXPECT_EQ(on.discovery->published->port, *on.model->port());
    EXPECT_EQ(on.discovery->published->name, "OM1|" + on.id() + "|Salle   de réunion");
    EXPECT_EQ(on.prefs->string("nearby.id"), on.id());
    // its own service is never a peer; a name of another program's is none either
    on.sees({on.found(), {QStringLiteral("Living room TV"), kSomewhere}});
    EXPECT_TRUE(on.model->peers().isEmpty());
    on.model->stop();
    EXPECT_FALSE(on.model->port());
    EXPECT_EQ(on.model->rows().size(), 0);
}

TEST(NearbyStart, AnEmptyComputerNameIsComputer)
{
    NearbyStack s(QString{});
    s.model->start();
    ASSERT_TRUE(s.discovery->published);
    EXPECT_TRUE(s.discovery->published->name.endsWith("|Computer"));
}

TEST(NearbyIncoming, RequestsWaitForTheUserAndNeverReplaceAPair)
{
    NearbyStack s(QStringLiteral("Here"), {});
    storePairs(s, {{"pairedpair", {"Desk PC", "old"}}});
    const QHostAddress from(QStringLiteral("192.168.1.30"));
    s.model->incoming(pairRequest("askeraskr", "Laptop", ""), from); // no token: nothing
    s.model->incoming(pairRequest("askeraskr", "Old name", "t1"), from);
    s.model->incoming(pairRequest("askeraskr", "Laptop", "t2"), from);
    s.model->incoming(pairRequest("pairedpair", "Impostor", "new"), from);
    EXPECT_EQ(s.model->asking(), (QMap<QString, QString>{{"askeraskr", "Laptop"}}));
    EXPECT_EQ(s.model->askingTokens().value("askeraskr"), "t2");
    EXPECT_EQ(s.titles(), QStringList({"Old name wants to pair", "Laptop wants to pair"}));
    const NotePill* pill = s.last("Laptop wants to pair");
    ASSERT_TRUE(pill);
    EXPECT_EQ(pill->action, NotePill::Action::nearbyAccept("askeraskr"));
    EXPECT_EQ(s.offered.back().seconds, 30);
    EXPECT_EQ(s.model->paired().value("pairedpair"), QStringList({"Desk PC", "old"}));

    s.model->accept("askeraskr"); // not on the network: kept, answer owed
    EXPECT_EQ(s.model->paired().value("askeraskr"), QStringList({"Laptop", "t2"}));
    EXPECT_TRUE(s.model->asking().isEmpty());
    EXPECT_EQ(s.offered.back().pill.line, "Its notch will say so when it's back on the network");
    const std::size_t said = s.offered.size();
    s.model->accept("askeraskr");
    EXPECT_EQ(s.offered.size(), said);
}

TEST(NearbyIncoming, OnlyTheNewestRequestsWait)
{
    NearbyStack s(QStringLiteral("Here"), {});
    for (int i = 0; i <= Nearby::maxAsking; ++i)
        s.model->incoming(pairRequest(QStringLiteral("asker%1xxxx").arg(i), "Laptop", "t"), {});
    EXPECT_EQ(s.model->asking().size(), Nearby::maxAsking);
    EXPECT_FALSE(s.model->asking().contains("asker0xxxx"));
    EXPECT_FALSE(s.model->askingTokens().contains("asker0xxxx"));
    EXPECT_TRUE(s.model->asking().contains(QStringLiteral("asker%1xxxx").arg(Nearby::maxAsking)));
}

TEST(NearbyIncoming, AnAnswerCountsOnlyWithTheProposedToken)
{
    NearbyStack s(QStringLiteral("Here"));
    s.model->start();
    s.sees({{NearbyRules::serviceName("otherother", "Other"),
             NearbyEndpoint{QHostAddress::LocalHost, 9}}});
    s.model->pair("otherother");
    const QString token = s.model->proposed().value("otherother");
    ASSERT_EQ(token.size(), 36);
    EXPECT_EQ(token, token.toUpper());
    NearbyRules::Header answer{
        .kind = "pairOK", .from = "otherother", .name = "Other", .token = token};
    answer.token.chop(1);
    s.model->incoming(answer, {});
    EXPECT_TRUE(s.model->paired().isEmpty());
    answer.token = token;
    s.model->incoming(answer, {});
    EXPECT_EQ(s.model->paired().value("otherother"), QStringList({"Other", token}));
    EXPECT_TRUE(s.model->proposed().isEmpty());
    EXPECT_TRUE(s.said("Paired with Other"));
}

TEST(NearbyIncoming, ReceivedPillsNameTheStoredFileAndAClipsWholeSeconds)
{
    NearbyStack s(QStringLiteral("Here"), {});
    s.model->received({.kind = "file", .name = "Papa", .file = "plan.pdf"}, "/in/Ombry/plan 2.pdf");
    ASSERT_EQ(s.offered.size(), 1u);
    EXPECT_EQ(s.offered[0].pill.title, "plan 2.pdf from Papa");
    EXPECT_EQ(s.offered[0].pill.action, NotePill::Action::reveal("/in/Ombry/plan 2.pdf"));
    EXPECT_EQ(s.offered[0].seconds, 15);

    struct Case
    {
        double seconds;
        const char* title;
    };
    const Case cases[] = {
        {0.4, "Voice message from Papa · 1 s"},          {2.5, "Voice message from Papa · 3 s"},
        {29.5, "Voice message from Papa · 30 s"},        {61.2, "Voice message from Papa · 30 s"},
        {1e300, "Voice message from Papa · 30 s"},       {-4, "Voice message from Papa · 1 s"},
        {std::nan(""), "Voice message from Papa · 1 s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        s.model->received({.kind = "clip", .name = "Papa", .seconds = c.seconds}, "/c/x.m4a");
        EXPECT_EQ(s.offered.back().pill.title, QString::fromUtf8(c.title));
        EXPECT_EQ(s.offered.back().pill.action, NotePill::Action::playClip("/c/x.m4a"));
    }
}

TEST(NearbyTransfers, NothingGoesToAComputerThatIsNotThere)
{
    NearbyStack s(QStringLiteral("Here"), {});
    storePairs(s, {{"pairedpair", {"Desk PC", "t"}}, {"brokenbrok", {"Broken"}}});
    QTemporaryDir dir;
    const QString clip = dir.path() + "/talk.m4a";
    QFile f(clip);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    s.model->sendClip(clip, 2, "pairedpair");
    EXPECT_FALSE(QFileInfo::exists(clip));
    s.sees({at("brokenbrok", "Broken")});
    s.model->send({clip}, "brokenbrok");
    s.model->pair("nobodyhere");
    EXPECT_EQ(s.titles(), QStringList({"That computer isn't on the network",
                                       "That computer isn't on the network"}));
}

} // namespace
