#include "settingswindow/SettingsPage.h"

#include "base/VendorSite.h"
#include "pills/StageCore.h"
#include "pills/TovoPills.h"
#include "settingswindow/TryItRules.h"
#include "ui/NoirKit.h"

namespace {

struct Facts
{
    SettingsPage page;
    const char* id;
    const char* title;
    const char* symbol;
    QColor (*color)();
};

// clang-format off
const Facts kFacts[] = {
    {SettingsPage::essentials, "essentials", "Essentials",            "star.fill",                        IOS::orange},
    {SettingsPage::discover,   "discover",   "Discover",              "sparkles",                         IOS::purple},
    {SettingsPage::calls,      "calls",      "Calls",                 "phone.fill",                       IOS::green},
    {SettingsPage::phone,      "phone",      "Your phone",            "iphone.radiowaves.left.and.right", IOS::teal},
    {SettingsPage::headphones, "headphones", "With headphones",       "headphones",                       IOS::blue},
    {SettingsPage::screen,     "screen",     "On your screen",        "macwindow",                        IOS::orange},
    {SettingsPage::prompter,   "prompter",   "Teleprompter",          "text.aligncenter",                 IOS::purple},
    {SettingsPage::copy,       "copy",       "Copy & translate",      "character.bubble",                 IOS::teal},
    {SettingsPage::nearby,     "nearby",     "Nearby computers",           "laptopcomputer",                   IOS::blue},
    {SettingsPage::wifi,       "wifi",       "Guest Wi-Fi",           "qrcode",                           IOS::blue},
    {SettingsPage::day,        "day",        "Your day",              "calendar",                         IOS::red},
    {SettingsPage::general,    "general",    "General",               "gearshape.fill",                   IOS::gray},
    {SettingsPage::displays,   "displays",   "Displays",              "display",                          IOS::cyan},
    {SettingsPage::privacy,    "privacy",    "Privacy & permissions", "hand.raised.fill",                 IOS::blue},
    {SettingsPage::advanced,   "advanced",   "Advanced",              "slider.horizontal.3",              IOS::graphite},
    {SettingsPage::about,      "about",      "About & updates",       "info.circle.fill",                 IOS::gray},
};
// clang-format on

const Facts& facts(SettingsPage page)
{
    return kFacts[std::size_t(page)];
}

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

QString toRaw(SettingsPage page)
{
    return QString::fromLatin1(facts(page).id);
}

namespace SettingsPages {

std::optional<SettingsPage> fromRaw(const QString& raw)
{
    for (const Facts& f : kFacts)
        if (raw == QLatin1String(f.id))
            return f.page;
    return std::nullopt;
}

QString title(SettingsPage page)
{
    return s(facts(page).title);
}

QString symbol(SettingsPage page)
{
    return QString::fromLatin1(facts(page).symbol);
}

QColor color(SettingsPage page)
{
    return facts(page).color();
}

QString promise(SettingsPage page)
{
    switch (page) {
    case SettingsPage::essentials:
        return s("The five things Ombry is for. Turn each on or off; Linux shows no prompt the "
                 "first time you use one.");
    case SettingsPage::discover:
        return s("Everything Ombry can do, by the moment you need it. Click a card to set it up.");
    case SettingsPage::calls:
        return s("Ombry listens to your calls on this computer — nothing is kept, and nothing "
                 "leaves it but the alert you'd see on the notch, to your own phone if you paired "
                 "one (Your phone).");
    case SettingsPage::phone:
        return s("Walk away from the computer: what it hears for you — someone picked up, someone "
                 "said your name — rings on your phone. iPhone or Android, no app to install.");
    case SettingsPage::headphones:
        return s("Music in your ears? Your computer hears the house for you, and your head "
                 "answers the notch.");
    case SettingsPage::screen:
        return s("Walk away from a long export, put a window aside, turn a page of numbers into "
                 "WhatsApp chats.");
    case SettingsPage::prompter:
        return s("Your lines sit right under the camera and follow your voice. The people on the "
                 "call never see them.");
    case SettingsPage::copy:
        return s("Copy Arabic and read it in French or English; copy pounds and read dollars — "
                 "right in the notch.");
    case SettingsPage::nearby:
        return s("Two computers side by side become one desk: drag a file across, or hold to "
                 "talk.");
    case SettingsPage::wifi:
        return s("Whatever network you are on, your guests join it in one scan.");
    case SettingsPage::day:
        return s("Meetings that count down on the notch, what you copied today, your week as a "
                 "film on Friday.");
    case SettingsPage::general:
        return s("How Ombry starts, moves and shows itself.");
    case SettingsPage::displays:
        return s("Which screens show the notch, and what happens over a full-screen app.");
    case SettingsPage::privacy:
        return s("What Ombry may use, and why. Linux shows no prompt: each row says what this "
                 "computer allows now.");
    case SettingsPage::advanced:
        return s("How the notch reads your pointer. Only if it opens too early or too late.");
    case SettingsPage::about:
        return s("Which Ombry is running, and whether a newer one exists.");
    }
    return {};
}

std::optional<QString> foot(SettingsPage page)
{
    switch (page) {
    case SettingsPage::calls:
        return s("Their side is heard through the computer's sound, yours through the computer's "
                 "own microphone. Speech is recognised on this computer or not at all, and no "
                 "audio is ever kept.");
    case SettingsPage::phone:
        return s("The message is encrypted on this computer for your phone only and goes through "
                 "your phone's own push service (Apple, Google). ") +
               VendorSite::host() +
               s(" only helps the two meet once, for ten minutes, and keeps nothing.");
    case SettingsPage::headphones:
        return s("Only while headphones are on. Sounds are recognised on this computer; nothing "
                 "is recorded.");
    case SettingsPage::screen:
        return s("The picture of your screen is read on this computer, then dropped.");
    case SettingsPage::prompter:
        return s("The prompter hides while Ombry sees your screen shared or recorded.");
    case SettingsPage::copy:
        return s("Only while one of these is on, Ombry reads what you copy, on this computer. "
                 "Translation uses the languages installed on this computer.");
    case SettingsPage::nearby:
        return s("Files go straight from computer to computer on your network — no server, no "
                 "cloud. Nothing is accepted from a computer that isn't paired.");
    case SettingsPage::wifi:
        return s("Linux gives Ombry the name of your network without a Location permission. The "
                 "password is kept in Ombry's keychain item, on this computer.");
    case SettingsPage::essentials:
    case SettingsPage::discover:
    case SettingsPage::day:
    case SettingsPage::general:
    case SettingsPage::displays:
    case SettingsPage::privacy:
    case SettingsPage::advanced:
    case SettingsPage::about:
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<Demo> demo(SettingsPage page)
{
    switch (page) {
    case SettingsPage::calls:
        return Demo{s("They said your name"), s("You've been quiet 12 s")};
    case SettingsPage::phone:
        return Demo{s("Someone picked up"), s("On your phone too when you're away")};
    case SettingsPage::headphones:
        return Demo{s("Someone's at the door"), s("Heard by your computer")};
    case SettingsPage::screen:
        return Demo{s("Done · the window stopped changing"), s("Still for 15 seconds")};
    case SettingsPage::prompter:
        return Demo{s("…and that is why every floor"), s("has its own terrace.")};
    case SettingsPage::copy:
        return Demo{s("Translated from Arabic"), s("“See you tomorrow at 10”")};
    case SettingsPage::nearby:
        return Demo{s("Your laptop is beside you"), s("Paired, on the same network")};
    case SettingsPage::wifi:
        return Demo{s("Your Wi-Fi, as a code"), s("Guests scan it to join")};
    case SettingsPage::day:
        return Demo{s("Site visit in 10 minutes"), s("The rim of the notch counts down")};
    case SettingsPage::essentials:
    case SettingsPage::discover:
    case SettingsPage::general:
    case SettingsPage::displays:
    case SettingsPage::privacy:
    case SettingsPage::advanced:
    case SettingsPage::about:
        return std::nullopt;
    }
    return std::nullopt;
}

QStringList steps(SettingsPage page)
{
    switch (page) {
    case SettingsPage::calls:
        return {s("Start a call in WhatsApp, Zoom or Meet."),
                s("The notch quietly says what matters: your share of the talk, your name, a "
                  "hold that ends."),
                s("When you hang up, it offers the to-dos it heard. You keep or drop each one.")};
    case SettingsPage::phone:
        return {s("Click Pair a phone below and scan the code with your phone's camera."),
                s("iPhone: add the page to your Home Screen and open it from there. Android: "
                  "nothing more."),
                s("Tap Turn on notifications. Away from the computer, what you are waiting for "
                  "now rings on your phone.")};
    case SettingsPage::headphones:
        return {s("Put on your AirPods or headphones."),
                s("A doorbell, a knock, a baby or an alarm shows up in the notch."),
                s("Nod three times to open what the notch shows; shake your head to dismiss it.")};
    case SettingsPage::screen:
        return {s("Open the notch, All → Screen."),
                s("Done? watches the window in front; Numbers reads every phone number on the "
                  "screen."),
                s("The notch says when it is finished, or a list is ready to message on "
                  "WhatsApp.")};
    case SettingsPage::prompter:
        return {s("Write or paste your script below."),
                s("All → On a call → Prompter puts it under the camera, hidden from screen "
                  "sharing."),
                s("Speak: the line you are on stays lit and moves with your voice.")};
    case SettingsPage::copy:
        return {s("Turn on what you want below."), s("Copy text in any app, as usual."),
                s("The notch shows the translation or the amount. Click it to copy that "
                  "instead.")};
    case SettingsPage::nearby:
        return {s("Turn it on here, and on the other computer."),
                s("Pair once: Pair here, then accept on the other computer's notch."),
                s("Drag a file to the screen's edge on its side, or All → Around you → Nearby to "
                  "talk.")};
    case SettingsPage::wifi:
        return {s("Open the notch, All → Around you → Wi-Fi QR."),
                s("The first time, the desktop may ask an administrator's password to read this "
                  "network's key."),
                s("Show the code: your guests point their camera, and they are on.")};
    case SettingsPage::essentials:
    case SettingsPage::discover:
    case SettingsPage::day:
    case SettingsPage::general:
    case SettingsPage::displays:
    case SettingsPage::privacy:
    case SettingsPage::advanced:
    case SettingsPage::about:
        return {};
    }
    return {};
}

QStringList needs(SettingsPage page)
{
    switch (page) {
    case SettingsPage::calls:
        return {s("mic"), s("speech"), s("screen")};
    case SettingsPage::headphones:
        return {s("mic"), s("motion")};
    case SettingsPage::screen:
        return {s("screen"), s("ax")};
    case SettingsPage::prompter:
        return {s("mic"), s("speech")};
    case SettingsPage::nearby:
        return {s("bt"), s("net")};
    case SettingsPage::wifi:
        return {s("loc")};
    case SettingsPage::day:
        return {s("cal")};
    case SettingsPage::essentials:
    case SettingsPage::discover:
    case SettingsPage::phone:
    case SettingsPage::copy:
    case SettingsPage::general:
    case SettingsPage::displays:
    case SettingsPage::privacy:
    case SettingsPage::advanced:
    case SettingsPage::about:
        return {};
    }
    return {};
}

const std::vector<Section>& sections()
{
    using P = SettingsPage;
    static const std::vector<Section> list{
        {{}, {P::essentials, P::discover}},
        {s("More"),
         {P::calls, P::phone, P::headphones, P::screen, P::prompter, P::copy, P::nearby, P::wifi,
          P::day}},
        {s("Your computer"), {P::general, P::displays, P::privacy, P::advanced}},
        {s("Ombry"), {P::about}},
    };
    return list;
}

void tryIt(SettingsPage page, TovoPills& pills)
{
    const std::optional<Demo> sample = demo(page);
    if (!sample)
        return;
    const NotePill note{.id = QStringLiteral("try.") + toRaw(page),
                        .title = sample->title,
                        .line = TryItRules::line(sample->line),
                        .symbol = symbol(page),
                        .tint = NotePill::Tint::plain,
                        .action = NotePill::Action::of(NotePill::Action::Kind::none),
                        .rank = 1,
                        .keepText = true};
    const PillContent content = note;
    pills.offer(content, 6, StageCore::rank(content));
}

void tryIt(SettingsPage page)
{
    tryIt(page, TovoPills::shared());
}

} // namespace SettingsPages
