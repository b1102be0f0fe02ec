#include "app/RunModes.h"

#include "Tovo/cli/TovoCLI.h"
#include "Tovo/cli/TovoFeatureCLI.h"
#include "app/AppDelegate.h"
#include "app/PrefsMigration.h"
#include "app/QuitSignals.h"
#include "app/SingleInstance.h"
#include "base/BundleInfo.h"
#include "base/Defaults.h"
#include "base/DetachedPool.h"
#include "base/Env.h"
#include "base/Identity.h"
#include "base/Log.h"
#include "platform/files/InstallRoot.h"
#include "platform/modules/ModuleLoader.h"
#include "selftest/RenameChecks.h"
#include "selftest/SelfTestRun.h"
#include "selftest/Snapshots.h"
#include "selftest/TovoFeatureShots.h"
#include "selftest/TovoSnapshots.h"
#include "settingswindow/AppIcon.h"
#include "ui/MT.h"
#include "update/InstallCopy.h"

#include <QApplication>
#include <QDBusConnection>

#include <clocale>
#include <cstdio>

namespace RunModes {
namespace {

void nameApplication()
{
    QApplication::setApplicationName(QString::fromLatin1(Identity::appName));
    QApplication::setApplicationVersion(BundleInfo::version());
    // its windows match the menu entry an install writes
    QGuiApplication::setDesktopFileName(QString::fromLatin1(Identity::bundleId));
    InstallCopy::iconWriter() = [](const QString& hicolor) {
        return AppIcon::writeThemeIcons(hicolor, QString::fromLatin1(Identity::bundleId));
    };
}

void setNumericLocale()
{
    // printf-style details and number parsing never use a decimal comma
    std::setlocale(LC_NUMERIC, "C");
}

void choosePlatform(RunMode mode)
{
    switch (mode) {
    case RunMode::selfTest:
    case RunMode::snapshots:
    case RunMode::tovoSnapshots:
        // results never depend on a display
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return;
    case RunMode::tovoCli:
        if (!Env::isSet("QT_QPA_PLATFORM") && Env::value("DISPLAY").value_or(QString()).isEmpty())
            qputenv("QT_QPA_PLATFORM", "offscreen");
        return;
    case RunMode::application:
        if (!Env::isSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "xcb");
        return;
    }
}

bool runSelfTest()
{
    MT::resetForSelfTest(MT::Temperament::lively, MT::forceReduce() || MT::systemReduceMotion());
    SelfTest::setMigrationPlan(&PrefsMigration::plan);
    return SelfTest::run();
}

int runDiagnostic(const ModeChoice& choice, int argc, char** argv)
{
    // diagnostic modes never write the user's settings
    Defaults::useInMemoryDomain();
    choosePlatform(choice.mode);
    QApplication app(argc, argv);
    setNumericLocale();
    nameApplication();
    bool ok = false;
    switch (choice.mode) {
    case RunMode::selfTest:
        ok = runSelfTest();
        break;
    case RunMode::tovoCli:
        TovoFeatureCLI::shots() = TovoFeatureShots::shots;
        ok = TovoCLI::run(choice.value);
        break;
    case RunMode::snapshots:
        ok = Snapshots::run(choice.value);
        break;
    case RunMode::tovoSnapshots:
        ok = TovoSnapshots::run(choice.value);
        break;
    case RunMode::application:
        break;
    }
    std::fflush(stdout);
    return ok ? 0 : 1;
}

bool hasDisplay()
{
    return !Env::value("DISPLAY").value_or(QString()).isEmpty();
}

// `ombry --action NAME`: the running notch runs a key's action, as a desktop
// without a shortcuts portal binds it to a key of its own.
int runAction(int argc, char** argv, const QString& name)
{
    if (name.isEmpty()) {
        Log::warn(QStringLiteral("ombry: --action needs the name of an action (veil, ask, "
                                 "capture or lens)"));
        return 2;
    }
    const QCoreApplication app(argc, argv);
    const SingleInstance::Asked asked = SingleInstance::ask(QDBusConnection::sessionBus(), name);
    if (!asked.ran) {
        Log::warn(asked.error);
        return 1;
    }
    return 0;
}

int runApplication(int argc, char** argv)
{
    if (!Env::isSet("QT_QPA_PLATFORM") && !hasDisplay()) {
        Log::warn(
            QStringLiteral("ombry: no X display (DISPLAY is not set) — the notch needs an X11 "
                           "session; the diagnostic modes run without one"));
        return 1;
    }
    PrefsMigration::run(QString::fromLatin1(Identity::bundleId));
    choosePlatform(RunMode::application);
    QApplication app(argc, argv);
    setNumericLocale();
    nameApplication();
    QApplication::setQuitOnLastWindowClosed(false);
    SingleInstance instance;
    if (instance.claim() == SingleInstance::Claim::handedOver) {
        Log::print(QStringLiteral("ombry is already running — its settings come forward"));
        return 0;
    }
    const QuitSignals quitSignals;
    AppDelegate delegate;
    instance.onReopen = [&delegate] { delegate.reopen(); };
    delegate.launched();
    const int code = app.exec();
    // the next launch may start while this one still tears down
    instance.release();
    return code;
}

} // namespace

ModeChoice choose(const EnvReader& env)
{
    if (env("BRISEL_SELFTEST") == std::optional<QString>(QStringLiteral("1")))
        return {RunMode::selfTest, {}};
    if (const auto v = env("BRISEL_SNAPSHOT"))
        return {RunMode::snapshots, *v};
    if (const auto v = env("BRISEL_TOVO_CLI"))
        return {RunMode::tovoCli, *v};
    if (const auto v = env("BRISEL_TOVO_SNAPSHOT"))
        return {RunMode::tovoSnapshots, *v};
    return {RunMode::application, {}};
}

std::optional<QString> actionArgument(int argc, const char* const* argv)
{
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--action"))
            return i + 1 < argc ? QString::fromLocal8Bit(argv[i + 1]) : QString();
        if (arg.startsWith(QLatin1String("--action=")))
            return arg.mid(9);
    }
    return std::nullopt;
}

QString name(RunMode mode)
{
    switch (mode) {
    case RunMode::selfTest:
        return QStringLiteral("self-test");
    case RunMode::snapshots:
        return QStringLiteral("snapshots");
    case RunMode::tovoCli:
        return QStringLiteral("tovo command line");
    case RunMode::tovoSnapshots:
        return QStringLiteral("tovo snapshots");
    case RunMode::application:
        return QStringLiteral("notch application");
    }
    return {};
}

int runMain(int argc, char** argv)
{
    // each line reaches a pipe at its newline
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // before an update can swap the folder the executable lies in
    InstallRoot::running();
    ModuleLoader::openFolder();
    if (const std::optional<QString> action = actionArgument(argc, argv))
        return runAction(argc, argv, *action);
    const ModeChoice choice = choose([](const char* n) { return Env::value(n); });
    if (choice.mode == RunMode::application) {
        const int code = runApplication(argc, argv);
        // a calendar read left on its worker is not waited for
        DetachedPool::exitIfBusy(code);
        return code;
    }
    return runDiagnostic(choice, argc, argv);
}

} // namespace RunModes
