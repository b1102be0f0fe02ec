#include "Tovo/health/NetLinks.h"
#include "Tovo/health/ServerDTO.h"
#include "base/Json.h"

#include <gtest/gtest.h>

namespace {

TEST(LinkVerdict, FirstFailedLinkSpeaksAndUnjudgedLinksAreSkipped)
{
    const std::optional<bool> u;
    struct Case
    {
        NetLinks links;
        const char* sentence;
    };
    const Case cases[] = {
        {{false, u, u, u, u, u}, "No network: this computer is on no Wi-Fi and no cable."},
        {{u, false, u, u, u, u},
         "On the network, but nothing answers past the router: the internet is down (or the "
         "router lost it)."},
        {{true, true, false, u, u, u},
         "The internet answers, but names don't resolve: DNS is broken."},
        {{true, true, true, false, u, u},
         "The internet works, but Tailscale is off: turn it on to reach the server."},
        {{true, true, true, true, false, u},
         "Tailscale is on, but the server does not answer: is it switched on, or is its power "
         "out?"},
        {{u, true, u, true, true, false},
         "The server answers, but Kesh does not: the server needs a look."},
        {{true, true, true, true, true, true},
         "Everything answers: network → internet → Tailscale → the server → Kesh."},
        {{}, "Checking…"},
        {{true, true, true, true, true, u}, "Checking…"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence);
        EXPECT_EQ(LinkVerdict::sentence(c.links), QString::fromUtf8(c.sentence));
    }
}

std::optional<BeatsDTO> beats(const char* text)
{
    return BeatsDTO::fromJson(nlohmann::ordered_json::parse(text));
}

TEST(ServerRecords, BeatsAreStrictAboutIdAndState)
{
    const auto empty = beats(R"({"jobs": []})");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->jobs.isEmpty());

    const auto two = beats(R"({"jobs": [
        {"job": "backup", "state": "fresh", "where": "cron", "extra": 1},
        {"job": "mail", "label": "Mail out", "state": "late", "lastLine": "smtp timeout",
         "lastAt": null}]})");
    ASSERT_TRUE(two);
    ASSERT_EQ(two->jobs.size(), 2);
    EXPECT_EQ(two->jobs[0].title(), "backup");
    EXPECT_EQ(two->jobs[0].where, "cron");
    EXPECT_EQ(two->jobs[1].title(), "Mail out");
    EXPECT_EQ(two->jobs[1].lastLine, "smtp timeout");
    EXPECT_FALSE(two->jobs[1].lastAt);

    for (const char* bad :
         {R"({"jobs": [{"job": "x"}]})", R"({"jobs": [{"state": "fresh"}]})",
          R"({"jobs": [{"job": "x", "state": 3}]})", R"({"jobs": null})", R"({})"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(beats(bad));
    }
}

TEST(ServerRecords, DeployKeysAreAllOptional)
{
    const auto none = DeployDTO::fromJson(nlohmann::ordered_json::object());
    ASSERT_TRUE(none);
    EXPECT_EQ(*none, DeployDTO{});

    const auto some = DeployDTO::fromJson(nlohmann::ordered_json::parse(R"({
        "kesh": {"commit": "abc1234"}, "app": {"commit": "def5678", "ok": true, "line": "up"},
        "clients": {"configured": true, "reachable": false, "reason": "down"}})"));
    ASSERT_TRUE(some);
    EXPECT_EQ(some->kesh->commit, "abc1234");
    EXPECT_EQ(some->app->commit, "def5678");
    EXPECT_FALSE(some->assistant);
    EXPECT_FALSE(some->clients->commit);
    EXPECT_EQ(some->clients->reason, "down");

    EXPECT_FALSE(DeployDTO::fromJson(nlohmann::ordered_json::parse(R"({"kesh": {"commit": 7}})")));
}

} // namespace
