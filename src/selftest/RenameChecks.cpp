#include "selftest/RenameChecks.h"

#include "base/Env.h"
#include "base/Identity.h"
#include "base/Json.h"
#include "base/Log.h"
#include "base/SelfTest.h"
#include "platform/files/InstallRoot.h"
#include "update/SigningFacts.h"
#include "update/UpdateRules.h"

#include <QFile>
#include <QStringList>

namespace SelfTest {
namespace {

MigrationPlan& planner()
{
    static MigrationPlan plan;
    return plan;
}

bool keysAre(const QVariantMap& plan, QStringList want)
{
    QStringList got = plan.keys();
    got.sort();
    want.sort();
    return got == want;
}

void migrationCheck()
{
    const MigrationPlan& plan = planner();
    const QString marker = QStringLiteral("migratedFromBrisel");
    const QVariantMap fixture{
        {QStringLiteral("shelf"), QStringList{QStringLiteral("/tmp/a")}},
        {QStringLiteral("hint.twistToScrub"), true},
        {QStringLiteral("hover.tau"), 0.2},
        {QStringLiteral("NSWindow Frame x"), QStringLiteral("0 0 1 1")},
        {QStringLiteral("AppleLanguages"), QStringList{QStringLiteral("fr")}},
    };
    QVariantMap a, b, c, d;
    if (plan) {
        a = plan(fixture, {});
        b = plan(fixture, {{QStringLiteral("hover.tau"), 0.25}});
        c = plan(fixture, {{marker, true}});
        d = plan(std::nullopt, {});
    }
    const bool ok = plan &&
                    keysAre(a, {QStringLiteral("shelf"), QStringLiteral("hint.twistToScrub"),
                                QStringLiteral("hover.tau"), marker}) &&
                    b.contains(QStringLiteral("shelf")) &&
                    !b.contains(QStringLiteral("hover.tau")) && c.isEmpty() && keysAre(d, {marker});
    check(
        QStringLiteral(
            "rename: the old defaults carry over once, the new domain wins, system keys stay"),
        ok,
        QStringLiteral("first run %1 keys, then %2").arg(qMax(0, int(a.size()) - 1)).arg(c.size()));
}

// The root's own bundle.json, read afresh so that an altered copy fails.
std::optional<QString> text(const nlohmann::json& doc, const char* key)
{
    if (!doc.is_object())
        return std::nullopt;
    const auto it = doc.find(key);
    if (it == doc.end() || !it->is_string())
        return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

void bundleCheck(const QString& root)
{
    QFile file(root + QStringLiteral("/bundle.json"));
    nlohmann::json doc = nlohmann::json::object();
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        doc = nlohmann::json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr,
                                    false);
    }
    const std::optional<QString> id = text(doc, "CFBundleIdentifier");
    const std::optional<QString> exe = text(doc, "CFBundleExecutable");
    const std::optional<QString> name = text(doc, "CFBundleName");
    const std::optional<QString> usage = text(doc, "NSAppleEventsUsageDescription");
    const bool ok = id == QLatin1String(Identity::bundleId) &&
                    exe == QLatin1String(Identity::appName) && name == QLatin1String("Ombry") &&
                    usage && usage->startsWith(QLatin1String("Ombry "));
    check(QStringLiteral("rename: the bundle is Ombry (com.pendrel.tamrish)"), ok,
          id.value_or(QStringLiteral("nil")) + QStringLiteral(" / ") +
              exe.value_or(QStringLiteral("nil")));
}

void signingCheck()
{
    const SigningFacts facts = SigningFacts::current();
    const QString team = UpdateRules::keyId();
    const bool ok = Env::value("ALLOW_ADHOC") == QLatin1String("1") ||
                    (facts.team && facts.team == team && !team.isEmpty() && facts.hardened &&
                     facts.entitlements == SigningFacts::expected());
    const QStringList entitlements(facts.entitlements.cbegin(), facts.entitlements.cend());
    check(QStringLiteral("signing: Developer ID ") + team +
              QStringLiteral(", hardened runtime, exactly the five entitlements"),
          ok,
          QStringLiteral("team ") + facts.team.value_or(QStringLiteral("none (ad-hoc)")) +
              QStringLiteral(", runtime ") +
              (facts.hardened ? QStringLiteral("true") : QStringLiteral("false")) +
              QStringLiteral(", ") + textList(entitlements));
}

} // namespace

void setMigrationPlan(MigrationPlan plan)
{
    planner() = std::move(plan);
}

void renameChecks()
{
    migrationCheck();
    const QString root = InstallRoot::running().root;
    if (root.isEmpty()) {
        Log::print(
            QStringLiteral("note: not run from Ombry.app — bundle and signature checks skipped"));
        return;
    }
    bundleCheck(root);
    signingCheck();
}

} // namespace SelfTest
