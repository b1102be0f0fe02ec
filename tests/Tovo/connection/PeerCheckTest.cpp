#include "Tovo/connection/PeerCheck.h"

#include "TestPrint.h"
#include "Tovo/connection/TovoSpin.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace PeerCheck {
inline void PrintTo(const Verdict& verdict, std::ostream* os)
{
    *os << written(verdict).toStdString();
}
} // namespace PeerCheck

namespace {

const QString kNode = QStringLiteral("kesh.tail0test.ts.net.");
const TovoPeer kPinned{QStringLiteral("nTEST1"), kNode};
const QString kUnreadable = QStringLiteral("tailscale whois gave an unreadable answer");

// A whois answer the tool could give, with one unread member nested deep.
std::string deepAnswer(int depth)
{
    return R"({"Node":{"StableID":"nTEST1","Name":"kesh.tail0test.ts.net.","Tags":["tag:server"],)"
           R"("Deep":)" +
           std::string(depth, '[') + std::string(depth, ']') + "}}";
}
const std::string kDeepAnswer = deepAnswer(100000);

struct EvaluateCase
{
    const char* name;
    const char* data;
    bool pinned;
    PeerCheck::Verdict want;
};

// clang-format off
const EvaluateCase kEvaluateCases[] = {
    {"renamed_node_is_a_mismatch",
     R"({"Node":{"StableID":"nTEST1","Name":"kesh2.tail0test.ts.net.","Tags":["tag:server"]}})", true,
     PeerCheck::Mismatch{"kesh.tail0test.ts.net. [nTEST1]", "kesh2.tail0test.ts.net. [nTEST1]"}},
    {"first_node_must_carry_the_label",
     R"({"Node":{"StableID":"n9","Name":"keshy.tail0test.ts.net.","Tags":["tag:server"]}})", false,
     PeerCheck::Mismatch{"kesh.<tailnet>.ts.net", "keshy.tail0test.ts.net. [n9]"}},
    {"untagged_first_node_lists_its_tags",
     R"({"Node":{"StableID":"n9","Name":"kesh.t.ts.net.","Tags":["tag:laptop","tag:dev"]}})", false,
     PeerCheck::Mismatch{"a node tagged tag:server", "kesh.t.ts.net. [n9] (tags: tag:laptop,tag:dev)"}},
    {"tags_of_another_type_count_as_none",
     R"({"Node":{"StableID":"nTEST1","Name":"kesh.tail0test.ts.net.","Tags":"tag:server"}})", true,
     PeerCheck::Mismatch{"kesh.tail0test.ts.net. [nTEST1]", "kesh.tail0test.ts.net. [nTEST1] (tags: )"}},
    {"owner_is_never_read",
     R"({"Node":{"StableID":"nTEST1","Name":"kesh.tail0test.ts.net.","Tags":["tag:server"]},"UserProfile":7})",
     true, PeerCheck::Ok{{"nTEST1", "kesh.tail0test.ts.net."}, false}},
    {"node_missing", R"({"UserProfile":{}})", true, PeerCheck::Unavailable{kUnreadable}},
    {"id_not_text", R"({"Node":{"StableID":5,"Name":"kesh.x."}})", true, PeerCheck::Unavailable{kUnreadable}},
    {"top_level_fragment", R"("kesh")", false, PeerCheck::Unavailable{kUnreadable}},
    {"nested_past_the_limit", kDeepAnswer.c_str(), true, PeerCheck::Unavailable{kUnreadable}},
};
// clang-format on

TEST(PeerCheckEvaluate, JudgesTheWhoisAnswer)
{
    for (const EvaluateCase& c : kEvaluateCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PeerCheck::evaluate(c.data, c.pinned ? std::optional(kPinned) : std::nullopt),
                  c.want);
    }
}

TEST(TovoPeer, RoundTripsItsJson)
{
    EXPECT_EQ(kPinned.toJson(), R"({"stableID":"nTEST1","name":"kesh.tail0test.ts.net."})");
    EXPECT_EQ(TovoPeer::fromJson(kPinned.toJson()), kPinned);
    EXPECT_EQ(TovoPeer::fromJson(R"({"stableID":"n"})"), std::nullopt);
}

// A stand-in for the Tailscale tool: a shell script in a temporary folder.
struct Tool
{
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("tailscale"));

    explicit Tool(const QByteArray& body)
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("#!/bin/sh\n" + body + "\n");
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                            QFileDevice::ExeOwner);
    }
};

using Answer = std::optional<QByteArray>;
// the wait finished and the tool gave nothing
const std::optional<Answer> kNothing{Answer()};

std::optional<Answer> runTool(const QStringList& tools, double limit = 3,
                              const QString& host = QStringLiteral("100.100.64.10"))
{
    std::optional<Answer> answer;
    const bool done = TovoSpin::wait(10, [&] {
        return PeerCheck::run(host, tools, limit).then([&](const std::optional<QByteArray>& a) {
            answer = a;
        });
    });
    return done ? answer : std::nullopt;
}

TEST(PeerCheckRun, PassesAnArgumentListAndReadsTheOutput)
{
    // the host stays one argument after "--": no shell sees it, no option parser takes it
    Tool tool(R"(printf '%s|' "$@"; echo "stderr is dropped" >&2)");
    EXPECT_EQ(runTool({tool.path}),
              std::optional<Answer>(QByteArray("whois|--json|--|100.100.64.10|")));
}

TEST(PeerCheckRun, RefusesAHostThatReadsAsAnOption)
{
    // the stand-in leaves a mark when it runs; its end is what would answer the run
    Tool tool(R"(touch "$0.ran"; echo '{}')");
    testing::internal::CaptureStderr();
    const std::optional<Answer> answer = runTool({tool.path}, 3, QStringLiteral("-oProxy=evil"));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer, kNothing);
    EXPECT_FALSE(QFile::exists(tool.path + QStringLiteral(".ran"))) << "the tool was started";
    EXPECT_NE(said.find("-oProxy=evil"), std::string::npos) << said;
    EXPECT_NE(said.find("begins with \"-\""), std::string::npos) << said;
}

TEST(PeerCheckRun, GivesNothingForAFailureAMissingToolOrAHang)
{
    Tool failing("echo '{}'; exit 1");
    EXPECT_EQ(runTool({failing.path}), kNothing);
    EXPECT_EQ(runTool({QStringLiteral("/nonexistent/tailscale")}), kNothing);
    Tool hanging("exec sleep 30");
    EXPECT_EQ(runTool({hanging.path}, 0.3), kNothing);
}

} // namespace
