#include "Desk/calendar/DateRecognizer.h"
#include "Desk/calendar/EventRules.h"
#include "TestPrint.h"

#include <gtest/gtest.h>

namespace {

const QTimeZone kPhotoEventsZone(2 * 3600);
const QDate kToday(2026, 10, 8);

QString local(const QDateTime& at)
{
    return at.toTimeZone(kPhotoEventsZone).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

TEST(DateRecognizer, FindsEnglishAndFrenchDatesTimesAndRanges)
{
    struct Case
    {
        const char* text;
        const char* matched; // "" for nothing found
        const char* at;      // local; 12:00 for a date without a time
        qint64 seconds;
    };
    const Case cases[] = {
        {"Gala — Saturday, October 17, 2026 at 8:30 PM", "Saturday, October 17, 2026 at 8:30 PM",
         "2026-10-17 20:30", 0},
        {"samedi 17 octobre 2026 à 20h30", "samedi 17 octobre 2026 à 20h30", "2026-10-17 20:30", 0},
        {"le 17 oct. 2026, 20.30 précises", "17 oct. 2026, 20.30", "2026-10-17 20:30", 0},
        {"Sat, Oct 17 2026 20:30", "Sat, Oct 17 2026 20:30", "2026-10-17 20:30", 0},
        {"the 3rd of March 2027 at 2 pm", "the 3rd of March 2027 at 2 pm", "2027-03-03 14:00", 0},
        {"1er mai 2027 à midi", "1er mai 2027 à midi", "2027-05-01 12:00", 0},
        {"Doors 17.10.2026", "17.10.2026", "2026-10-17 12:00", 0},
        {"2026-10-17", "2026-10-17", "2026-10-17 12:00", 0},
        {"Lunch at noon", "at noon", "2026-10-08 12:00", 0},
        {"20:30", "20:30", "2026-10-08 20:30", 0},
        {"October 17, 2026 from 7 to 9:30 pm", "October 17, 2026 from 7 to 9:30 pm",
         "2026-10-17 19:00", 9000},
        {"le 17 octobre 2026 de 19h à 21h", "17 octobre 2026 de 19h à 21h", "2026-10-17 19:00",
         7200},
        {"from 11 pm to 1 am", "from 11 pm to 1 am", "2026-10-08 23:00", 7200},
        // a year-less date is the next such day, today included
        {"October 20", "October 20", "2026-10-20 12:00", 0},
        {"8 octobre", "8 octobre", "2026-10-08 12:00", 0},
        {"October 1", "October 1", "2027-10-01 12:00", 0},
        {"25/04/2026", "25/04/2026", "2026-04-25 12:00", 0},
        {"03/04/2026", "03/04/2026", "2026-04-03 12:00", 0},
        {"Total 12.50 €", "", "", 0},
        {"Phone 06.12.34.56.78", "", "", 0},
        {"Hello, see you soon", "", "", 0},
    };
    const WordDateRecognizer recognizer(kToday, kPhotoEventsZone);
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const std::vector<FoundDate> found = recognizer.find(text);
        SCOPED_TRACE(c.text);
        if (!*c.matched) {
            EXPECT_TRUE(found.empty());
            continue;
        }
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(text.mid(found[0].start, found[0].length), QString::fromUtf8(c.matched));
        EXPECT_EQ(local(found[0].date), QString::fromLatin1(c.at));
        EXPECT_EQ(found[0].seconds, c.seconds);
    }
}

TEST(DateRecognizer, ReadsNumbersMonthFirstOnlyWhereTheLocaleDoes)
{
    const WordDateRecognizer monthFirst(kToday, kPhotoEventsZone, true);
    EXPECT_EQ(local(monthFirst.find(QStringLiteral("03/04/2026"))[0].date), "2026-03-04 12:00");
    // the only reading that is a date
    EXPECT_EQ(local(monthFirst.find(QStringLiteral("25/04/2026"))[0].date), "2026-04-25 12:00");
}

TEST(DateRecognizer, GivesEachDateInTextOrder)
{
    const QString text = QStringLiteral("Dinner October 17, 2026\nRSVP by 10/12/2026\nat 7:00 PM");
    const std::vector<FoundDate> found = WordDateRecognizer(kToday, kPhotoEventsZone).find(text);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(text.mid(found[0].start, found[0].length), "October 17, 2026");
    EXPECT_EQ(text.mid(found[1].start, found[1].length), "10/12/2026");
    EXPECT_EQ(text.mid(found[2].start, found[2].length), "at 7:00 PM");
}

TEST(EventRules, TitleLeftOnTheLine)
{
    struct Case
    {
        const char* line;
        const char* matched;
        const char* title; // "" for none
    };
    const Case cases[] = {
        {"Gala night — Saturday, October 17, 2026 at 8:30 PM",
         "Saturday, October 17, 2026 at 8:30 PM", "Gala night"},
        {"RSVP by 10/12/2026", "10/12/2026", "RSVP"},
        {"Vernissage le 17 octobre à 18h30", "17 octobre", "Vernissage"},
        {"Dentist (at 4 pm) on October 20", "October 20", "Dentist"},
        {"Friday, October 23", "October 23", ""}, // a weekday alone
        {"jusqu’au 12 mai", "12 mai", ""},
        {"Yo: 12 mai", "12 mai", ""}, // two letters
        {"Taxes due before April 15", "April 15", "Taxes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::optional<QString> title =
            EventRules::titleFrom(QString::fromUtf8(c.line), QString::fromUtf8(c.matched));
        EXPECT_EQ(title.value_or(QString()), QString::fromUtf8(c.title));
    }
    const QString longLine = QString(100, u'x') + QStringLiteral(" October 20");
    EXPECT_EQ(EventRules::titleFrom(longLine, QStringLiteral("October 20"))->size(), 80);
}

TEST(EventRules, PlaceOfTheFirstLabelledLine)
{
    struct Case
    {
        QStringList lines;
        const char* place; // "" for none
    };
    const Case cases[] = {
        {{"Dinner", "Location: Le Petit Jardin "}, "Le Petit Jardin"},
        {{"LIEU - Salle des fêtes"}, "Salle des fêtes"},
        {{"Où : 3 rue Haute"}, "3 rue Haute"},
        {{"lieu : AB", "Venue: Hall 4"}, "Hall 4"}, // two characters name no place
        {{"Address:\t12 Main St\t"}, "12 Main St"},
        {{"at home", "Where: the park"}, "the park"},
        {{"Dinner at Anna's"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.join(u'|').toStdString());
        EXPECT_EQ(EventRules::location(c.lines).value_or(QString()), QString::fromUtf8(c.place));
    }
    EXPECT_EQ(EventRules::location({QStringLiteral("Venue: ") + QString(200, u'v')})->size(), 120);
}

TEST(EventRules, DraftsTimedAllDayLengthsAndRepeats)
{
    const WordDateRecognizer recognizer(kToday, kPhotoEventsZone);
    const auto drafts = [&](const QStringList& lines) {
        return EventRules::drafts(lines, kPhotoEventsZone, recognizer);
    };

    // a dotted date holds no time; 14h30 and 2 pm do
    const auto dotted = drafts({QStringLiteral("Salon 17.10.2026")});
    ASSERT_EQ(dotted.size(), 1);
    EXPECT_TRUE(dotted[0].allDay);
    EXPECT_EQ(dotted[0].start, QDate(2026, 10, 17).startOfDay(kPhotoEventsZone));
    EXPECT_EQ(dotted[0].title, "Salon");
    EXPECT_FALSE(drafts({QStringLiteral("Salon 17 octobre 2026 à 14h30")})[0].allDay);

    const auto ranged = drafts({QStringLiteral("Call October 17, 2026 from 2 pm to 3:30 pm")});
    ASSERT_EQ(ranged.size(), 1);
    EXPECT_EQ(ranged[0].minutes, 90);
    EXPECT_EQ(drafts({QStringLiteral("Call October 17, 2026 from 2 pm to 2:10 pm")})[0].minutes,
              15);
    EXPECT_EQ(drafts({QStringLiteral("Call October 17, 2026 at 2 pm")})[0].minutes, 60);

    // the same day twice is one draft; the weekday line takes the title above
    const auto twice =
        drafts({QStringLiteral("Open day"), QStringLiteral("Saturday, October 17, 2026"),
                QStringLiteral("Doors 17.10.2026")});
    ASSERT_EQ(twice.size(), 1);
    EXPECT_EQ(twice[0].title, "Open day");
    EXPECT_EQ(drafts({QStringLiteral("Saturday, October 17, 2026")})[0].title, "Event");

    // a time with no day above is a draft of its own, today
    const auto alone = drafts({QStringLiteral("Standup"), QStringLiteral("9:15 AM")});
    ASSERT_EQ(alone.size(), 1);
    EXPECT_EQ(local(alone[0].start), "2026-10-08 09:15");
    EXPECT_EQ(alone[0].title, "Standup");

    // the place stays on the first timed draft only
    const auto placed =
        drafts({QStringLiteral("Setup October 16, 2026"),
                QStringLiteral("Show October 17, 2026 at 8 pm"), QStringLiteral("Venue: Hall 4")});
    ASSERT_EQ(placed.size(), 2);
    EXPECT_EQ(placed[0].location, "");
    EXPECT_EQ(placed[1].location, "Hall 4");
    EXPECT_NE(placed[0].id, placed[1].id);
}

} // namespace
