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
// own values would otherwise move the checks' results. The hover knobs stay
// the user's in the settings: each group gets the default tuning live
// instead, so the check that applies and restores the stored knobs gives the
// user's own back.
void useFixtureSettings()
{
    // the run may change its domain, never the user's file
    if (Defaults::standard().isPersistent())
        Defaults::useInMemoryDomain();
    const std::pair<const char*, QVariant> fixture[] = {
        {"motion.temperament", QStringLiteral("lively")},
        {"style.porcelain", false},
        {"style.classic", false},
        {"style.outfit", false},
        {"tovo.tunnel.prefixes", QVariant()},
        {"tovo.server.address", QVariant()},
        {"tovo.server.port", QVariant()},
        {"tovo.server.label", QVariant()},
        {"tovo.peer", QVariant()},
        // a closed loopback port: a track without a cover asks no catalogue outside
        {"music.coverSearch", QStringLiteral("https://127.0.0.1:1/search")},
    };
    Defaults& settings = Defaults::standard();
    for (const auto& [key, value] : fixture)
        settings.set(QString::fromLatin1(key), value);
}

} // namespace

bool run(std::span<const Step> order)
{
    begin();
    useFixtureSettings();
    if (const QString note = slowmoNote(MT::slowmo()); !note.isEmpty())
        Log::print(note);
    for (const Step& step : order) {
        // a row left empty fails aloud, so no group drops out of the run unseen
        if (!step.run) {
            check(QStringLiteral("run order: step %1 (%2) runs no checks")
                      .arg(step.number)
                      .arg(QLatin1String(step.what)),
                  false, QString());
            continue;
        }
        MT::Hover::setLive({});
        step.run();
    }
    Log::print(ok() ? QStringLiteral("SELFTEST PASS") : QStringLiteral("SELFTEST FAIL"));
    return ok();
}

bool run()
{
    return run(steps());
}

} // namespace SelfTest
