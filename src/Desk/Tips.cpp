#include "Desk/Tips.h"

#include "Desk/audio/AudioDevices.h"
#include "base/Defaults.h"
#include "base/WorkQueue.h"
#include "pills/PillContent.h"
#include "pills/TovoPills.h"
#include "settings/ModeRules.h"

namespace Tips {
namespace {

Defaults& settings()
{
    return services().settings ? *services().settings : Defaults::standard();
}

bool flag(const Defaults& settings, const char* key, bool fallback = false)
{
    return settings.boolOr(QLatin1String(key), fallback);
}

bool simpleMode()
{
    return services().simpleMode ? services().simpleMode()
                                 : OmbryModes::current() == OmbryMode::simple;
}

bool classifier()
{
    const std::function<bool()>& hook = classifierAvailable();
    return hook && hook();
}

bool headphones()
{
    return services().headphonesOn ? services().headphonesOn() : AudioDevices::headphonesOn();
}

// The shown key is written first, so a tip that waits and is dropped never comes again.
void offer(const char* shownKey, const NotePill& pill)
{
    settings().set(QLatin1String(shownKey), true);
    if (services().offer)
        services().offer(pill, seconds);
    else
        TovoPills::shared().offer(PillContent{pill}, seconds);
}

} // namespace

Services& services()
{
    static Services s;
    return s;
}

std::function<bool()>& classifierAvailable()
{
    static std::function<bool()> hook;
    return hook;
}

NotePill callsTip()
{
    return {.id = QStringLiteral("tip.calls"),
            .title = QStringLiteral("On a call? Ombry can help"),
            .line = QStringLiteral("Subtitles, your name, the to-dos · click to choose"),
            .symbol = QStringLiteral("phone.fill"),
            .action = NotePill::Action::settingsPage(QStringLiteral("calls")),
            .rank = 0,
            .keepText = true};
}

NotePill earsTip()
{
    return {.id = QStringLiteral("tip.ears"),
            .title = QStringLiteral("Headphones on — want me to listen for the door?"),
            .line = QStringLiteral("Doorbell, a knock, the baby · click to set it up"),
            .symbol = QStringLiteral("headphones"),
            .action = NotePill::Action::settingsPage(QStringLiteral("headphones")),
            .rank = 0,
            .keepText = true};
}

bool due(Tip tip, const Defaults& settings, bool simple)
{
    const bool allowed = flag(settings, "tips.on", true) &&
                         !(simple && ModeRules::fullOnly().contains(ModeRules::Extra::tips));
    if (!allowed)
        return false;
    switch (tip) {
    case Tip::calls:
        return !flag(settings, "tips.shown.calls") && !flag(settings, "calls.meter") &&
               !flag(settings, "calls.name") && !flag(settings, "calls.todos") &&
               settings.string(QStringLiteral("calls.subtitles")).value_or(QString()).isEmpty();
    case Tip::ears:
        return !flag(settings, "tips.shown.ears") && !flag(settings, "ears.on");
    }
    return false;
}

void start()
{
    if (!due(Tip::ears, settings(), simpleMode()))
        return;
    WorkQueue& queue = services().queue ? *services().queue : WorkQueue::main();
    // an item lives only while it is held
    static WorkItem firstCheck;
    firstCheck.cancel();
    firstCheck = queue.after(firstCheckAfter, [] { checkHeadphones(); });
}

void checkHeadphones()
{
    // the house ears cannot listen without a classifier: no tip towards them
    if (!due(Tip::ears, settings(), simpleMode()) || !classifier() || !headphones())
        return;
    offer("tips.shown.ears", earsTip());
}

void callStarted()
{
    if (!due(Tip::calls, settings(), simpleMode()))
        return;
    offer("tips.shown.calls", callsTip());
}

} // namespace Tips
