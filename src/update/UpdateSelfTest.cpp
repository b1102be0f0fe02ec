#include "update/UpdateSelfTest.h"

#include "update/UpdateRules.h"

namespace UpdateSelfTest {
namespace {

const QByteArray kGood = R"({"version":"2026.10.9","build":2610091530,)"
                         R"("zip":"/download/Ombry.zip","dmg":"/download/Ombry.dmg"})";
const QByteArray kSchemeRelative = R"({"version":"x","build":5,"zip":"//elsewhere.example/a.zip",)"
                                   R"("dmg":"/download/Ombry.dmg"})";
const QByteArray kFullUrl = R"({"version":"x","build":5,"zip":"https://elsewhere.example/a.zip",)"
                            R"("dmg":"/download/Ombry.dmg"})";

void readsAndStays(const SelfTest::Reporter& check)
{
    using namespace UpdateRules;
    const auto good = parse(kGood);
    const auto zip = good ? url(good->zip) : std::nullopt;
    const bool ok = good && good->build == 2610091530 && zip &&
                    zip->toString() == site() + QStringLiteral("/download/Ombry.zip") &&
                    !parse(kSchemeRelative) && !parse(kFullUrl) && !parse("not json") &&
                    !url(QStringLiteral("/download/../x"));
    check(QStringLiteral("update: version.json is read, and it can only point at ") + host(), ok,
          {});
}

void newerAndDaily(const SelfTest::Reporter& check)
{
    using namespace UpdateRules;
    const auto good = parse(kGood);
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1791450000, Qt::UTC);
    const bool newer = good && 2610091529 < good->build && !(2610091530 < good->build);
    const bool daily = !due(now.addSecs(-3600), now) && due(now.addSecs(-90000), now);
    check(QStringLiteral("update: newer only by build number; once a day"), newer && daily, {});
}

void inPlace(const SelfTest::Reporter& check)
{
    using UpdateRules::canReplace;
    const bool allowed = canReplace({.bundle = true, .writable = true, .readOnly = false});
    const bool refused = !canReplace({.bundle = true, .writable = false, .readOnly = false}) &&
                         !canReplace({.bundle = true, .writable = true, .readOnly = true}) &&
                         !canReplace({.bundle = false, .writable = true, .readOnly = false});
    check(QStringLiteral("update: in place only from a writable .app — never translocated, never "
                         "on the disk image"),
          allowed && refused, {});
}

void signature(const SelfTest::Reporter& check)
{
    using namespace UpdateRules;
    const QString id = keyId();
    const QString req = requirement();
    const bool ok = req.contains(QStringLiteral("identifier \"com.pendrel.tamrish\"")) &&
                    req.contains(QStringLiteral("key \"") + id + u'"') &&
                    currentBuild() > 2600000000;
    check(QStringLiteral("update: the download must be our bundle id, signed by team ") + id +
              QStringLiteral("; this build has a date stamp"),
          ok,
          QStringLiteral("this build: ") + currentVersion() + QStringLiteral(" (") +
              QString::number(currentBuild()) + u')');
}

} // namespace

void run(const SelfTest::Reporter& check)
{
    readsAndStays(check);
    newerAndDaily(check);
    inPlace(check);
    signature(check);
}

} // namespace UpdateSelfTest
