#include "cards/Essentials.h"

#include "TestPrint.h"
#include "base/Defaults.h"
#include "platform/files/CalendarStore.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using Essentials::Need;

const Essentials::Hero& hero(const char* id)
{
    for (const Essentials::Hero& h : Essentials::heroes())
        if (h.id == QLatin1String(id))
            return h;
    throw std::runtime_error("no hero");
}

TEST(Essentials, CatchFilesWritesTheSettingWithTheSwitch)
{
    for (bool on : {false, true}) {
        SCOPED_TRACE(on);
        Essentials::setCatchFiles(on);
        EXPECT_EQ(Essentials::catchFiles(), on);
        EXPECT_EQ(Defaults::standard().boolValue("shelf.catchDrags"), on);
    }
}

TEST(Essentials, NeedsLineForEachNeed)
{
    const Essentials::Hero& meeting = hero("meeting");
    const QString name = QStringLiteral("Calendars");
    EXPECT_EQ(Essentials::needsLine(meeting, name, Need::allowed()),
              QStringLiteral("It needs: Calendars · Allowed"));
    EXPECT_EQ(Essentials::needsLine(meeting, name, Need::firstUse()),
              "It needs: Calendars · " + meeting.firstUse);
    EXPECT_EQ(Essentials::needsLine(meeting, name, Need::refused("they are locked")),
              QStringLiteral("It needs: Calendars · they are locked — change it in the "
                             "desktop's settings"));
}

TEST(Essentials, NeedFollowsTheDesktop)
{
    bool a11y = false;
    int calendar = CalendarStore::notDetermined;
    const Essentials::NeedSources s{.accessibility = [&] { return a11y; },
                                    .calendarStatus = [&] { return calendar; }};
    // players answer without any permission
    EXPECT_EQ(Essentials::need("auto", s), Need::allowed());

    const std::optional<Need> off = Essentials::need("ax", s);
    ASSERT_TRUE(off);
    EXPECT_EQ(off->kind, Need::Kind::refused);
    EXPECT_TRUE(off->words.contains("off")) << off->words.toStdString();
    a11y = true;
    EXPECT_EQ(Essentials::need("ax", s), Need::allowed());

    const std::pair<int, Need::Kind> cal[] = {
        {CalendarStore::notDetermined, Need::Kind::firstUse},
        {CalendarStore::fullAccess, Need::Kind::allowed},
        {CalendarStore::denied, Need::Kind::refused},
        {CalendarStore::writeOnly, Need::Kind::refused},
    };
    for (const auto& [status, kind] : cal) {
        SCOPED_TRACE(status);
        calendar = status;
        EXPECT_EQ(Essentials::need("cal", s)->kind, kind);
    }
    EXPECT_FALSE(Essentials::need("camera", s));
}

} // namespace
