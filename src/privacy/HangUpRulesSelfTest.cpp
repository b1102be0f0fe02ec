// The hang-up rules' self-test group: the rules on fixed labels, identifiers
// and window titles. It touches no app, window or pill.
#include "privacy/HangUpRules.h"

namespace HangUpRules {

namespace {

const QString kIcon = QString(QChar(0xE000)); // a private-use icon glyph
const QString kLtr = QString(QChar(0x200E));  // a left-to-right mark

bool ranks(const QString& label, bool confirmOnly = false)
{
    return rank(label, confirmOnly).has_value();
}

bool micApps()
{
    return appBundle(QStringLiteral("com.apple.avconferenced")) ==
               QLatin1String("com.apple.FaceTime") &&
           appBundle(QStringLiteral("com.apple.WebKit.GPU")) == QLatin1String("com.apple.Safari") &&
           appBundle(QStringLiteral("com.google.Chrome.helper.Renderer")) ==
               QLatin1String("com.google.Chrome") &&
           appBundle(QStringLiteral("us.zoom.CptHost")) == QLatin1String("us.zoom.xos") &&
           callApps().contains(appBundle(QStringLiteral("net.whatsapp.WhatsApp"))) &&
           !callApps().contains(appBundle(QStringLiteral("com.apple.VoiceMemos"))) &&
           !callApps().contains(appBundle(QStringLiteral("com.openai.chat")));
}

bool wholeLabels()
{
    const auto endCall = rank(QStringLiteral("End call"), false);
    const auto end = rank(QStringLiteral("End"), false);
    return rank(QStringLiteral("Leave (⌘⇧H)"), false) == 4 && endCall && end && *endCall < *end &&
           ranks(QStringLiteral("  Leave call ")) && ranks(QStringLiteral("Raccrocher")) &&
           ranks(kLtr + QStringLiteral(" leave call")) &&
           ranks(kIcon + QStringLiteral(" leave call")) &&
           !ranks(QStringLiteral("End-to-end encrypted")) &&
           !ranks(QStringLiteral("Leave channel")) &&
           !ranks(kIcon + QStringLiteral(" End-to-end encrypted")) &&
           !ranks(kIcon + QStringLiteral(" Chat"));
}

bool neverForEveryone()
{
    return !ranks(QStringLiteral("End Meeting for All")) && !ranks(QStringLiteral("End meeting")) &&
           !ranks(QStringLiteral("End the call for everyone")) &&
           ranks(QStringLiteral("Leave Meeting")) &&
           !ranks(QStringLiteral("End Meeting for All"), true) &&
           ranks(QStringLiteral("Leave Meeting"), true) &&
           ranks(QStringLiteral("Just leave the call"), true) &&
           !ranks(QStringLiteral("End"), true);
}

bool identifiers()
{
    const auto id = [](const char* text) { return rank(Identifier{QString::fromUtf8(text)}); };
    const auto leave = rank(QStringLiteral("Leave"), false);
    const auto button = id("endCallButton");
    return button && id("hang_up") && id("call-end") && !id("EndMeetingForAll") &&
           !id("chatListCell") && !id("") && leave && *leave < *button &&
           callWindowFirst({QStringLiteral("WhatsApp"), QStringLiteral("Voice call"),
                            QStringLiteral("Settings")}) == std::vector<int>{1, 0, 2};
}

bool zoom()
{
    const QString app = QStringLiteral("Zoom");
    const auto away = pill(Outcome::notFound, app, false);
    const auto front = pill(Outcome::notFound, app, true);
    const auto none = pill(Outcome::noMeeting, app, false);
    const QString inFront = QStringLiteral("in front");
    return meetingWindows({QStringLiteral("Zoom Workplace"), QStringLiteral("Zoom Meeting"),
                           QStringLiteral("Réunion Zoom"), QString(),
                           QStringLiteral("Zoom Webinar"), QStringLiteral("Schedule Meeting")}) ==
               std::vector<int>{1, 2, 4} &&
           meetingWindows({QStringLiteral("Zoom"), QStringLiteral("Settings")}).empty() &&
           closeAsks().contains(appBundle(QStringLiteral("us.zoom.CptHost"))) &&
           !closeAsks().contains(appBundle(QStringLiteral("net.whatsapp.WhatsApp"))) && away &&
           !away->line.contains(inFront) && front && front->line.contains(inFront) && none &&
           none->title.contains(QStringLiteral("No meeting"));
}

} // namespace

void selfTest(const SelfTest::Reporter& check)
{
    check(QStringLiteral("hang up: the call app is the one that owns the mic (FaceTime, Safari, a "
                         "browser's helper)"),
          micApps(), QString());
    check(QStringLiteral("hang up: the button's whole label, its shortcut dropped; best first"),
          wholeLabels(), QString());
    check(QStringLiteral("hang up: never what ends the call for everyone"), neverForEveryone(),
          QString());
    check(QStringLiteral("hang up: an identifier names the button when the label does not (never "
                         "for everyone); the call window is searched first"),
          identifiers(), QString());
    check(QStringLiteral("hang up: Zoom leaves by its meeting window, never its main window; only "
                         "Zoom; the pill never claims what did not happen"),
          zoom(), QString());
}

} // namespace HangUpRules
