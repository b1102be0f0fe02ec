#include "privacy/PrivacyRules.h"

#include "TestPrint.h"

#include <gtest/gtest.h>

namespace PrivacyRules {
inline void PrintTo(const Verdict& v, std::ostream* os)
{
    *os << v.describe().toStdString();
}
} // namespace PrivacyRules

namespace {

using namespace PrivacyRules;

const QString kNoBreak = QString(QChar(0x00a0));

TEST(PrivacyRules, NamesTheCapturingApplication)
{
    const struct
    {
        const char* name;
        QString bundle;
        std::optional<QString> localized;
        std::optional<QString> want;
    } cases[] = {
        {"zoom_prefix_outside_the_table", "us.zoom.videomeetings", std::nullopt, "Zoom"},
        {"table_before_the_localized_name", "com.apple.WebKit.GPU", "Web Content", "Safari"},
        {"helper_suffix_in_capitals_with_more_pieces", "com.google.Chrome.HELPER.renderer",
         std::nullopt, "Chrome"},
        {"unknown_without_name_gives_its_last_piece", "org.example.recorder", std::nullopt,
         "Recorder"},
        {"no_break_space_trimmed", "org.example.tool", kNoBreak + "My Tool\t" + kNoBreak,
         "My Tool"},
        {"line_break_kept", "org.example.tool", "Tool\n", "Tool\n"},
        {"blank_name_counts_as_none", "org.example.tool", " \t" + kNoBreak, "Tool"},
        {"empty_identifier_takes_the_cleaned_name", "", "Recorder Helper", "Recorder"},
        {"identifier_of_dots_only", "...", std::nullopt, "An app"},
        {"ignored_prefix_covers_longer_identifiers", "com.apple.audio.Core", "Audio", std::nullopt},
        {"own_identifier_with_a_suffix", "com.pendrel.tamrish.helper", "Ombry", std::nullopt},
        {"prefix_test_is_case_sensitive", "com.Apple.siri", std::nullopt, "Siri"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(appName(c.bundle, c.localized), c.want);
    }
}

TEST(PrivacyRules, WingLineCountsTheNamesBeyondTwo)
{
    const QString dev = QStringLiteral("Desk mic");
    EXPECT_EQ(wing({"Zoom", "Chrome"}, dev), "Zoom + Chrome · Desk mic");
    EXPECT_EQ(wing({}, dev), "An app · Desk mic");
    EXPECT_EQ(wing({"A", "B", "C", "D", "B"}, dev), "A + B +2 · Desk mic");
}

TEST(PrivacyRules, DeviceNames)
{
    EXPECT_EQ(device(QStringLiteral("Anything"), builtIn), "Built-in mic");
    EXPECT_EQ(device(QStringLiteral(" \t") + kNoBreak, bluetooth), "Mic");
    EXPECT_EQ(device(kNoBreak + QStringLiteral(" Desk Mic "), 0), "Desk Mic");
    EXPECT_EQ(device(QStringLiteral("USB\n"), 0), "USB\n");
}

TEST(PrivacyRules, VerdictAndCameraEdges)
{
    const Input c{QStringLiteral("C"), std::nullopt};
    const Input d{QStringLiteral("D"), std::nullopt};
    EXPECT_EQ(verdict({c, d}), Verdict::cantMute("C"));
    EXPECT_EQ(cameraLine({}, QString()), "Camera on");
    EXPECT_EQ(cameraLine({"Teams", "Zoom"}, "Safari"), "Camera on · likely Teams");
}

TEST(PrivacyRules, ReleaseAtExactlyTenSeconds)
{
    const QDateTime last = QDateTime::fromSecsSinceEpoch(1000, Qt::UTC);
    EXPECT_TRUE(releaseDue(false, last, last.addMSecs(10000)));
    EXPECT_FALSE(releaseDue(false, last, last.addMSecs(9999)));
    EXPECT_FALSE(releaseDue(true, std::nullopt, last));
}

} // namespace
