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

// A release signed by a key of the check's own, which no build trusts.
const QByteArray kFixtureRelease = "Ombry 2026.10.9 (2610091530)";
const char kFixtureKey[] = "4w0W9QiDHDpBRS5ou/hrFS82MxMjCIfK4zJMrFUwDeA=";
const QByteArray kFixtureSignature =
    "ufR40mZdXDQ9PO0aTXGG7DuM2QtMUE5p7XG7t2lqQ7iy2CyrLBQT9qx7dqJVvxuia6"
    "Eys+xFXRHYy5D91lDsBg==";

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
    const bool later = good && newer(good->build, 2610091529) && !newer(good->build, 2610091530);
    const bool daily = !due(now.addSecs(-3600), now) && due(now.addSecs(-90000), now);
    check(QStringLiteral("update: newer only by build number; once a day"), later && daily, {});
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
    // what the install asks of a download, on this build's own key
    const Requirement install = requirement();
    const Requirement fixture = requirement(QString::fromLatin1(kFixtureKey));
    const QByteArray signature = QByteArray::fromBase64(kFixtureSignature);
    const QByteArray altered = QByteArray(kFixtureRelease).replace("1530", "1531");
    const bool ours = install.identifier == QLatin1String("com.pendrel.tamrish") &&
                      install.names(QStringLiteral("com.pendrel.tamrish")) &&
                      !install.names(QStringLiteral("com.pendrel.brisel"));
    // the fixture's signature holds under its own key only, and for its own bytes only
    const bool signedRule = fixture.signedBy(kFixtureRelease, signature) &&
                            !fixture.signedBy(altered, signature) &&
                            !install.signedBy(kFixtureRelease, signature);
    const QString team = keyId();
    check(QStringLiteral("update: the download must be our bundle id, signed by team ") +
              (team.isEmpty() ? QStringLiteral("none (no update key)") : team) +
              QStringLiteral("; this build has a date stamp"),
          ours && signedRule && currentBuild() > 2600000000,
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
