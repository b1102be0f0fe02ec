#include "Desk/MeetingLink.h"

#include "Desk/DeskEvent.h"
#include "TestPrint.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

TEST(MeetingLink, ServiceOfEachHostTheLinkChecksDoNotReach)
{
    struct Case
    {
        const char* url;
        const char* service; // "" for none
    };
    const Case cases[] = {
        {"https://zoom.us/j/1", "Zoom"},
        {"https://acme.zoom.us/my/room", "Zoom"},
        {"https://zoomgov.com/j/1", "Zoom"},
        {"https://agency.zoomgov.com/j/1", "Zoom"},
        {"https://meet.google.com/abc-defg-hij", "Google Meet"},
        {"https://x.meet.google.com/abc", ""}, // exact host only
        {"https://google.com/abc", ""},
        {"https://teams.microsoft.com/l/meetup-join/1", "Teams"},
        {"https://gov.teams.microsoft.com/l/1", "Teams"},
        {"https://teams.live.com/meet/1", "Teams"},
        {"https://facetime.apple.com/join", "FaceTime"},
        {"https://www.facetime.apple.com/join", ""},
        {"https://webex.com/meet/1", "Webex"},
        {"https://acme.webex.com/acme/j.php", "Webex"},
        {"https://whereby.com/room", "Whereby"},
        {"https://meet.jit.si/Room", "Jitsi"},
        {"https://jit.si/Room", ""},
        {"https://chime.aws/1234567890", "Chime"},
        {"https://app.chime.aws/meetings/1", "Chime"},
        {"https://meet.goto.com/123456789", "GoTo"},
        {"https://goto.com/123456789", ""},
        {"https://global.gotomeeting.com/join/1", "GoTo"},
        {"https://gotomeeting.com/join/1", "GoTo"},
        {"HTTP://ZOOM.US/j/1", "Zoom"}, // scheme and host in any case
        {"http://zoom.us/j/1", "Zoom"},
        {"https://zoom.usa/j/1", ""},
        {"https://myzoomgov.com/j/1", ""},
        {"https://webex.com.evil.example/j/1", ""},
        {"ftp://zoom.us/j/1", ""},
        {"tel:+15551234567", ""},
        {"webcal://zoom.us/j/1", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const std::optional<QString> got = MeetingLink::serviceOf(QUrl(QString::fromUtf8(c.url)));
        if (*c.service)
            EXPECT_EQ(got, QString::fromUtf8(c.service));
        else
            EXPECT_EQ(got, std::nullopt);
    }
}

TEST(MeetingLink, LinksOfATextInTextOrder)
{
    struct Case
    {
        const char* name;
        const char* text;
        QStringList want;
    };
    const Case cases[] = {
        {"several_with_and_without_schemes",
         "Dial https://zoom.us/j/1 or meet.google.com/abc-defg-hij, then www.example.org/a",
         {"https://zoom.us/j/1", "http://meet.google.com/abc-defg-hij",
          "http://www.example.org/a"}},
        {"full_stop_and_comma_after",
         "See https://whereby.com/room. Or https://meet.jit.si/Room, later.",
         {"https://whereby.com/room", "https://meet.jit.si/Room"}},
        {"in_brackets_and_quotes",
         "(https://zoom.us/j/2) <https://zoom.us/j/3> \"https://zoom.us/j/4\" 'zoom.us/j/5'",
         {"https://zoom.us/j/2", "https://zoom.us/j/3", "https://zoom.us/j/4",
          "http://zoom.us/j/5"}},
        {"closing_bracket_and_full_stop", "call in (zoom.us/j/6).", {"http://zoom.us/j/6"}},
        {"query_and_fragment_kept",
         "https://us02web.zoom.us/j/8?pwd=ab#x!",
         {"https://us02web.zoom.us/j/8?pwd=ab#x"}},
        {"across_lines", "Agenda\nhttps://zoom.us/j/7\nThanks", {"https://zoom.us/j/7"}},
        {"bare_host_needs_a_path_and_a_real_last_label",
         "zoom.us and example.c/x and 10.0.0.1/x",
         {}},
        {"mail_and_words_are_no_links", "Write to a@b.com at 10:30, thanks", {}},
        {"empty", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList got;
        for (const QUrl& url : MeetingLink::links(QString::fromUtf8(c.text)))
            got << url.toString();
        EXPECT_EQ(got, c.want);
    }
}

TEST(MeetingLink, TheLocationWinsOverTheNotesAndAWebsiteIsSkipped)
{
    const std::optional<MeetingLink> location = MeetingLink::find(
        QUrl(QStringLiteral("https://example.org/agenda")),
        QStringLiteral("Room 4 · https://whereby.com/room"), QStringLiteral("https://zoom.us/j/1"));
    ASSERT_TRUE(location);
    EXPECT_EQ(location->service, "Whereby");

    const std::optional<MeetingLink> notes = MeetingLink::find(
        std::nullopt, QStringLiteral("https://maps.example/x, then meet.jit.si/Room"),
        QStringLiteral("zoom.us/j/9"));
    ASSERT_TRUE(notes);
    EXPECT_EQ(notes->service, "Jitsi") << "the first link of the location that joins";
    EXPECT_EQ(notes->url, QUrl(QStringLiteral("http://meet.jit.si/Room")));
}

TEST(DeskEvent, OccurrenceIDsEndInTheRoundedStartSeconds)
{
    const auto at = [](qint64 ms) { return QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc()); };
    EXPECT_EQ(DeskEvent::occurrenceID("E5", at(1'791'450'000'000)), "E5@1791450000");
    EXPECT_NE(DeskEvent::occurrenceID("E5", at(1'791'450'000'000)),
              DeskEvent::occurrenceID("E5", at(1'792'054'800'000)));
    EXPECT_EQ(DeskEvent::occurrenceID("E5", at(1'791'450'000'500)), "E5@1791450001");
    EXPECT_EQ(DeskEvent::occurrenceID("E5", at(1'791'450'000'499)), "E5@1791450000");
    EXPECT_EQ(DeskEvent::occurrenceID("E5", at(-1'500)), "E5@-2");
    EXPECT_EQ(DeskEvent::occurrenceID("a@b", at(1'000)), "a@b@1");
}

} // namespace
