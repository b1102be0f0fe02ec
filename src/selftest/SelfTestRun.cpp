#include "selftest/SelfTestRun.h"

#include "base/Defaults.h"
#include "base/Log.h"
#include "base/SelfTest.h"
#include "ui/MT.h"

#include <QVariant>

#include <utility>

namespace SelfTest {
namespace {

// The settings the checks read, at the values the checks are written for; an
// invalid value leaves the key out, so the built-in default holds. The user's
// own values would otherwise move the checks' results.
void useFixtureSettings()
{
    // the run may change its domain, never the user's file
    if (Defaults::standard().isPersistent())
        Defaults::useInMemoryDomain();
    const std::pair<const char*, QVariant> fixture[] = {
        {"motion.temperament", QStringLiteral("lively")},
        {"hover.openDelay", 0.15},
        {"hover.restSpeed", 120.0},
        {"hover.tau", 0.15},
        {"hover.g0", 12.0},
        {"hover.s0", 250.0},
        {"style.porcelain", false},
        {"style.classic", false},
        {"style.outfit", false},
        {"tovo.tunnel.prefixes", QVariant()},
        {"tovo.server.address", QVariant()},
        {"tovo.server.port", QVariant()},
        {"tovo.server.label", QVariant()},
        {"tovo.peer", QVariant()},
    };
    Defaults& settings = Defaults::standard();
    for (const auto& [key, value] : fixture)
        settings.set(QString::fromLatin1(key), value);
    MT::Hover::reloadAll();
}

} // namespace

bool run()
{
    begin();
    useFixtureSettings();
    if (const QString note = slowmoNote(MT::slowmo()); !note.isEmpty())
        Log::print(note);
    for (const Step& step : steps())
        if (step.run)
            step.run();
    Log::print(ok() ? QStringLiteral("SELFTEST PASS") : QStringLiteral("SELFTEST FAIL"));
    return ok();
}

} // namespace SelfTest
