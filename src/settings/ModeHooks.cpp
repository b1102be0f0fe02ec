#include "settings/ModeHooks.h"

#include "base/Log.h"

#include <map>

namespace ModeHooks {
namespace {

struct Hooks
{
    Hook controller;
    std::map<ModeRules::Extra, std::pair<Hook, Hook>> extras; // start, stop
};

Hooks& hooks()
{
    static Hooks h;
    return h;
}

void call(const Hook& hook)
{
    if (hook)
        hook();
}

QString joined(const std::vector<ModeRules::Extra>& extras)
{
    QStringList names;
    for (const ModeRules::Extra e : extras)
        names << ModeRules::toRaw(e);
    return names.join(QStringLiteral(", "));
}

void stop(ModeRules::Extra extra)
{
    const auto it = hooks().extras.find(extra);
    if (it != hooks().extras.end())
        call(it->second.second);
}

void start(ModeRules::Extra extra)
{
    const auto it = hooks().extras.find(extra);
    if (it != hooks().extras.end())
        call(it->second.first);
}

} // namespace

void changed(OmbryMode from, OmbryMode to)
{
    call(hooks().controller);
    const ModeRules::Plan plan = ModeRules::plan(from, to);
    for (const ModeRules::Extra e : plan.stop)
        stop(e);
    for (const ModeRules::Extra e : plan.start)
        start(e);
    Log::line("[mode]", OmbryModes::toRaw(to) + QStringLiteral(" · stopped: ") + joined(plan.stop) +
                            QStringLiteral(" · started: ") + joined(plan.start));
}

void setControllerHook(Hook modeChanged)
{
    hooks().controller = std::move(modeChanged);
}

void install(ModeRules::Extra extra, Hook start, Hook stop)
{
    hooks().extras[extra] = {std::move(start), std::move(stop)};
}

void uninstallAll()
{
    hooks() = Hooks{};
}

} // namespace ModeHooks
