#include "cards/Essentials.h"

#include "base/Defaults.h"
#include "platform/dbus/A11yBus.h"
#include "platform/files/CalendarStore.h"

namespace Essentials {
namespace {

const QString kCatchKey = QStringLiteral("shelf.catchDrags");

std::optional<bool>& catchValue()
{
    static std::optional<bool> value;
    return value;
}

} // namespace

const std::vector<Hero>& heroes()
{
    static const std::vector<Hero> list{
        {.id = QStringLiteral("music"),
         .name = QStringLiteral("Music"),
         .line = QStringLiteral("What's playing, its cover, play and pause, and the volume — "
                                "right under the camera."),
         .toggle = QStringLiteral("Show the music that plays in the notch."),
         .symbol = QStringLiteral("music.note"),
         .needs = {QStringLiteral("auto")},
         .firstUse = QStringLiteral("asked the first time a player is read")},
        {.id = QStringLiteral("meeting"),
         .name = QStringLiteral("Next meeting"),
         .line = QStringLiteral("Two minutes before a call, Join drops under the notch; open it "
                                "and Today shows the meeting."),
         .toggle = QStringLiteral("Read your calendars for the next meeting."),
         .symbol = QStringLiteral("calendar"),
         .needs = {QStringLiteral("cal")},
         .firstUse = QStringLiteral("asked the first time you turn it on")},
        {.id = QStringLiteral("calls"),
         .name = QStringLiteral("Calls"),
         .line = QStringLiteral("Which app is listening, mute in one tap, End to hang up, "
                                "subtitles if you want them."),
         .toggle = QStringLiteral("Show the call that holds the microphone."),
         .symbol = QStringLiteral("phone.fill"),
         .needs = {QStringLiteral("ax")},
         .firstUse = QStringLiteral("asked the first time you hang up from the notch")},
        {.id = QStringLiteral("shelf"),
         .name = QStringLiteral("Shelf"),
         .line = QStringLiteral("Drag files onto the notch to keep them close, then drag them "
                                "out anywhere."),
         .toggle = QStringLiteral("Catch files dragged to the notch."),
         .symbol = QStringLiteral("tray.and.arrow.down.fill"),
         .needs = {},
         .firstUse = {}},
        {.id = QStringLiteral("veil"),
         .name = QStringLiteral("The veil"),
         .line = QStringLiteral("Names and amounts hide whenever your screen could be seen by "
                                "others."),
         .toggle = QStringLiteral("Veil by itself when the screen is shared or mirrored."),
         .symbol = QStringLiteral("eye.slash"),
         .needs = {},
         .firstUse = {}},
    };
    return list;
}

bool catchFiles()
{
    std::optional<bool>& value = catchValue();
    if (!value)
        value = flag(kCatchKey);
    return *value;
}

void setCatchFiles(bool on)
{
    catchValue() = on;
    Defaults::standard().set(kCatchKey, on);
}

NeedSources systemNeedSources()
{
    return {.accessibility = [] { return A11yBus::enabled(); },
            .calendarStatus = [] { return CalendarStore::createSystem()->status(); }};
}

std::optional<Need> need(const QString& id, const NeedSources& sources)
{
    // players answer over the session bus: there is nothing to allow
    if (id == QLatin1String("auto"))
        return Need::allowed();
    if (id == QLatin1String("ax")) {
        if (sources.accessibility && sources.accessibility())
            return Need::allowed();
        return Need::refused(QStringLiteral("accessibility is off on this computer"));
    }
    if (id == QLatin1String("cal")) {
        const int status =
            sources.calendarStatus ? sources.calendarStatus() : int(CalendarStore::notDetermined);
        switch (status) {
        case CalendarStore::fullAccess:
            return Need::allowed();
        case CalendarStore::notDetermined:
            return Need::firstUse();
        case CalendarStore::writeOnly:
            return Need::refused(QStringLiteral("the calendars may only be written"));
        default:
            return Need::refused(QStringLiteral("the calendars cannot be read"));
        }
    }
    return std::nullopt;
}

std::optional<QString> needsLine(const Hero& hero, const std::optional<QString>& name,
                                 const Need& need)
{
    if (hero.needs.isEmpty() || !name)
        return std::nullopt;
    const QString head = QStringLiteral("It needs: ") + *name;
    switch (need.kind) {
    case Need::Kind::allowed:
        return head + QStringLiteral(" · Allowed");
    case Need::Kind::firstUse:
        return head + QStringLiteral(" · ") + hero.firstUse;
    case Need::Kind::refused:
        return head + QStringLiteral(" · ") + need.words +
               QStringLiteral(" — change it in the desktop's settings");
    }
    return std::nullopt;
}

} // namespace Essentials
