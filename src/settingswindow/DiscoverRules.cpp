#include "settingswindow/DiscoverRules.h"

namespace DiscoverRules {
namespace {

Feature card(const char* id, Moment moment, const char* name, const char* symbol, const char* line,
             const char* how, SettingsPage page)
{
    return {QString::fromLatin1(id),
            moment,
            QString::fromUtf8(name),
            QString::fromLatin1(symbol),
            QString::fromUtf8(line),
            QString::fromUtf8(how),
            page};
}

} // namespace

QString toRaw(Moment moment)
{
    switch (moment) {
    case Moment::all:
        return QStringLiteral("all");
    case Moment::call:
        return QStringLiteral("call");
    case Moment::headphones:
        return QStringLiteral("headphones");
    case Moment::screen:
        return QStringLiteral("screen");
    case Moment::people:
        return QStringLiteral("people");
    case Moment::day:
        return QStringLiteral("day");
    }
    return {};
}

std::optional<Moment> momentFromRaw(const QString& raw)
{
    for (const Moment m : allMoments)
        if (toRaw(m) == raw)
            return m;
    return std::nullopt;
}

QString label(Moment moment)
{
    switch (moment) {
    case Moment::all:
        return QStringLiteral("Everything");
    case Moment::call:
        return QStringLiteral("On a call");
    case Moment::headphones:
        return QStringLiteral("Headphones on");
    case Moment::screen:
        return QStringLiteral("On your screen");
    case Moment::people:
        return QStringLiteral("With people");
    case Moment::day:
        return QStringLiteral("Your day");
    }
    return {};
}

const std::vector<Feature>& features()
{
    using M = Moment;
    using P = SettingsPage;
    // clang-format off
    static const std::vector<Feature> list{
        card("meter", M::call, "Talk meter", "chart.bar.fill",
             "A soft word when you have done most of the talking.", "Settings → Calls", P::calls),
        card("name", M::call, "Your name", "person.wave.2.fill",
             "Muted and drifting? The notch tells you when someone says your name.",
             "Settings → Calls", P::calls),
        card("subtitles", M::call, "Subtitles", "captions.bubble.fill",
             "What they say, translated into your language, under the camera.",
             "Settings → Calls", P::calls),
        card("todos", M::call, "Call to-dos", "checklist",
             "Hang up, and what you promised is waiting for your OK.",
             "Offered when a call starts", P::calls),
        card("hold", M::call, "On hold", "music.note",
             "Stuck on hold music? Go back to work — the notch says when a person answers.",
             "All → On a call → On hold", P::calls),
        card("prompter", M::call, "Teleprompter", "text.aligncenter",
             "Your lines under the camera, following your voice.",
             "All → On a call → Prompter", P::prompter),
        card("ears", M::headphones, "House ears", "bell.fill",
             "Music on? Your computer hears the doorbell, a knock, the baby, an alarm.",
             "Settings → With headphones", P::headphones),
        card("nod", M::headphones, "Nod & shake", "airpodspro",
             "Answer the notch without touching anything: nod yes, shake no.",
             "Settings → With headphones", P::headphones),
        card("done", M::screen, "Done?", "hourglass",
             "Walk away from an export: the notch says when the window stops changing.",
             "All → Screen → Done?", P::screen),
        card("numbers", M::screen, "Numbers", "phone.arrow.up.right",
             "Every phone number on your screen, one click from WhatsApp.",
             "All → Screen → Numbers", P::screen),
        card("windows", M::screen, "Windows", "macwindow.on.rectangle",
             "Drop a window on the notch to put it aside; click its alert under the notch to "
             "bring it back.", "Settings → On your screen", P::screen),
        card("copy", M::screen, "Copy & translate", "character.bubble",
             "Copied Arabic, read in French; copied pounds, read in dollars.",
             "Settings → Copy & translate", P::copy),
        card("nearby", M::people, "Nearby computers", "laptopcomputer",
             "Drag a file to the screen's edge — it lands on the computer beside you.",
             "Settings → Nearby computers", P::nearby),
        card("walkie", M::people, "Walkie-talkie", "waveform",
             "Hold to talk to the computer next door. It plays when they click.",
             "All → Around you → Nearby", P::nearby),
        card("wifi", M::people, "Guest Wi-Fi", "qrcode",
             "Whatever network you are on, guests join it in one scan.",
             "All → Around you → Wi-Fi QR", P::wifi),
        card("hourglass", M::day, "Meeting hourglass", "calendar",
             "During a meeting, the notch's rim shortens as the time runs out.",
             "Settings → Your day", P::day),
        card("clipboard", M::day, "Clipboard", "doc.on.clipboard",
             "Everything you copied today, ready to copy again.", "Shelf → Clipboard", P::day),
        card("week", M::day, "Your week, as a film", "film.stack",
             "On Friday at 6 pm, your week plays in the notch.", "Settings → Your day", P::day),
    };
    // clang-format on
    return list;
}

const std::vector<Feature>& headline()
{
    using M = Moment;
    using P = SettingsPage;
    // clang-format off
    static const std::vector<Feature> list{
        card("music", M::all, "Music in the notch", "music.note",
             "What's playing, its cover, play and pause, and the volume — right under the camera.",
             "Rest the pointer on the notch", P::essentials),
        card("meeting", M::all, "Your next meeting", "calendar",
             "Two minutes before a call, Join drops under the notch; open it and Today shows the "
             "meeting.", "Settings → Your day", P::day),
        card("shelf", M::all, "The shelf", "tray.and.arrow.down.fill",
             "Drag files onto the notch to keep them close, then drag them out anywhere.",
             "Drop a file on the notch", P::essentials),
        card("calls", M::all, "Calls, under control", "phone.fill",
             "Which app is listening, mute in one tap, End to hang up, subtitles if you want them.",
             "Settings → Calls", P::calls),
        card("clipboard", M::all, "Clipboard history", "doc.on.clipboard",
             "Everything you copied today, ready to copy again. Passwords are skipped.",
             "Shelf → Clipboard", P::day),
    };
    // clang-format on
    return list;
}

std::vector<Feature> shown(Moment moment)
{
    if (moment == Moment::all)
        return features();
    std::vector<Feature> out;
    for (const Feature& f : features())
        if (f.moment == moment)
            out.push_back(f);
    return out;
}

} // namespace DiscoverRules
