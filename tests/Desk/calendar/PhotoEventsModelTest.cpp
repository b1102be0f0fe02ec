#include "Desk/calendar/PhotoEventsModel.h"

#include "CalendarFixture.h"
#include "TestPrint.h"

#include <gtest/gtest.h>

namespace {

const QTimeZone kPhotoZone(3 * 3600);
const QString kWork = QStringLiteral("me/work");

QDateTime at(int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2026, 10, day), QTime(hour, minute), kPhotoZone);
}

// A photo model over a temporary store whose writes can be made to fail.
struct PhotoRig
{
    StoreFolder folder;
    int failAt = 0; // the file write that fails, from 1; 0 for none
    int writes = 0;
    std::optional<QStringList> lines;
    PhotoEventsModel model{services()};

    PhotoEventsServices services()
    {
        return {
            .openStore =
                [this] {
                    return CalendarStore::openFolder(
                        folder.root(), {}, [this](const QString& path, const QByteArray& bytes) {
                            if (++writes == failAt)
                                return false;
                            QFile f(path);
                            return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
                        });
                },
            .readLines =
                [this](const QString&, std::function<void(std::optional<QStringList>)> done) {
                    done(lines);
                },
            .dates =
                [] { return std::make_unique<WordDateRecognizer>(QDate(2026, 10, 8), kPhotoZone); },
            .zone = kPhotoZone};
    }

    QStringList files(const QString& calendar) const
    {
        return QDir(folder.root() + u'/' + calendar)
            .entryList({QStringLiteral("*.ics")}, QDir::Files);
    }

    QList<CalendarStore::Event> stored(const QString& calendar)
    {
        return CalendarStore::openFolder(folder.root())
            ->events({calendar}, at(1, 0), at(31, 0), kPhotoZone);
    }
};

const QStringList kInvitation = {
    QStringLiteral("Engagement dinner"),
    QStringLiteral("Saturday, October 17, 2026 from 8:30 PM to 10 PM"),
    QStringLiteral("Location: Le Petit Jardin"),
    QStringLiteral("Fair October 20, 2026"),
    QStringLiteral("Brunch October 18, 2026 at 11 am"),
};

TEST(PhotoEventsModel, AddsTheTickedDraftsLeavingOutThoseAlreadyThere)
{
    PhotoRig rig;
    rig.folder.calendar(kWork, QStringLiteral("Work"));
    rig.folder.ics(kWork + QStringLiteral("/old.ics"),
                   "BEGIN:VEVENT\nUID:old\nSUMMARY:Brunch\nDTSTART:20261018T080030Z\n"
                   "DTEND:20261018T090000Z\nEND:VEVENT\n");
    rig.lines = kInvitation;
    rig.model.read(QStringLiteral("/photos/invite.png"));
    ASSERT_EQ(rig.model.phase(), PhotoEventsModel::Phase::ready);
    EXPECT_EQ(rig.model.name(), "invite.png");
    ASSERT_EQ(rig.model.drafts().size(), 3);
    EXPECT_EQ(rig.model.calendars(), (QList<CalChoice>{{kWork, QStringLiteral("Work · me")}}));
    EXPECT_EQ(rig.model.calendarID(), kWork);

    rig.model.add();
    ASSERT_EQ(rig.model.phase(), PhotoEventsModel::Phase::added)
        << rig.model.phaseText().toStdString();
    EXPECT_EQ(rig.model.phaseText(), "2 events added to Work · 1 was already there");
    for (const QString& name : rig.files(kWork)) {
        if (name != u"old.ics") {
            EXPECT_EQ(name.size(), 36 + 4) << "a fresh UUID and .ics";
        }
    }

    const QList<CalendarStore::Event> events = rig.stored(kWork);
    ASSERT_EQ(events.size(), 3);
    const auto find = [&](const QString& title) {
        return *std::find_if(events.begin(), events.end(),
                             [&](const CalendarStore::Event& e) { return e.title == title; });
    };
    const CalendarStore::Event dinner = find(QStringLiteral("Engagement dinner"));
    EXPECT_EQ(dinner.start, at(17, 20, 30));
    EXPECT_EQ(dinner.start.secsTo(dinner.end), 5400);
    EXPECT_EQ(dinner.location, "Le Petit Jardin");
    const CalendarStore::Event fair = find(QStringLiteral("Fair"));
    EXPECT_TRUE(fair.allDay);
    EXPECT_EQ(fair.start, QDate(2026, 10, 20).startOfDay(kPhotoZone));
    EXPECT_EQ(fair.location, "");
}

TEST(PhotoEventsModel, WithoutACalendarFolderOneIsMadeAndUsed)
{
    PhotoRig rig;
    rig.lines = QStringList{QStringLiteral("Site visit"), QStringLiteral("October 20, 2026")};
    rig.model.read(QStringLiteral("visit.pdf"));
    EXPECT_TRUE(rig.model.calendars().isEmpty());
    rig.model.add();
    ASSERT_EQ(rig.model.phase(), PhotoEventsModel::Phase::added)
        << rig.model.phaseText().toStdString();
    EXPECT_EQ(rig.model.phaseText(), "1 event added to Calendar");
    EXPECT_EQ(rig.stored(QStringLiteral("local/calendar")).size(), 1);
}

TEST(PhotoEventsModel, AFailedSaveOrCommitWritesNothingAndAddWorksAgain)
{
    PhotoRig rig;
    rig.folder.calendar(kWork, QStringLiteral("Work"));
    rig.lines = kInvitation;
    rig.model.read(QStringLiteral("invite.png"));

    rig.failAt = 2;
    rig.model.add();
    EXPECT_EQ(rig.model.phase(), PhotoEventsModel::Phase::failed);
    EXPECT_TRUE(rig.model.phaseText().startsWith(u"The calendar refused it: "));
    EXPECT_TRUE(rig.files(kWork).isEmpty());

    // the calendar went away under the window: the save itself is refused
    QDir(rig.folder.root() + u'/' + kWork).removeRecursively();
    rig.model.add();
    EXPECT_EQ(rig.model.phase(), PhotoEventsModel::Phase::failed);
    rig.folder.calendar(kWork, QStringLiteral("Work"));

    rig.failAt = 0;
    rig.model.add();
    ASSERT_EQ(rig.model.phase(), PhotoEventsModel::Phase::added)
        << rig.model.phaseText().toStdString();
    EXPECT_EQ(rig.model.phaseText(), "3 events added to Work");
    EXPECT_EQ(rig.files(kWork).size(), 3);
}

TEST(PhotoEventsModel, AnUnreadableFileIsNotAFileWithoutADate)
{
    PhotoRig rig;
    rig.model.read(QStringLiteral("broken.png"));
    EXPECT_EQ(rig.model.phase(), PhotoEventsModel::Phase::failed);
    EXPECT_EQ(rig.model.phaseText(), "This file could not be read.");
    rig.lines = QStringList{QStringLiteral("Hello")};
    rig.model.read(QStringLiteral("hello.png"));
    EXPECT_EQ(rig.model.phase(), PhotoEventsModel::Phase::empty);
}

} // namespace
