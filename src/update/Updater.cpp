#include "update/Updater.h"

#include "base/Clock.h"
#include "base/Defaults.h"
#include "pills/NotePill.h"
#include "pills/PillContent.h"
#include "pills/StageCore.h"
#include "pills/TovoPills.h"
#include "platform/HttpClient.h"
#include "platform/dbus/SessionEvents.h"
#include "platform/files/InstallRoot.h"
#include "update/UpdaterInstall.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <sys/statvfs.h>
#include <unistd.h>

#include <climits>

namespace {

// Seconds between 1970 and the settings' reference date, 2001-01-01 UTC.
constexpr qint64 kReference = 978307200;

bool startDetached(const QString& program, const QStringList& arguments,
                   const QProcessEnvironment& environment)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessEnvironment(environment);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    return process.startDetached();
}

// The run-mode switches: a relaunched copy is the plain application.
const char* const kRunModes[] = {"BRISEL_SELFTEST", "BRISEL_SNAPSHOT", "BRISEL_TOVO_CLI",
                                 "BRISEL_TOVO_SNAPSHOT"};

} // namespace

Updater& Updater::shared()
{
    static Updater* updater =
        new Updater(Setup{.session = &SessionEvents::shared()}, QCoreApplication::instance());
    return *updater;
}

Updater::Updater(Setup setup, QObject* parent)
    : QObject(parent)
    , m_trust(std::move(setup.trust))
    , m_http(setup.http ? setup.http : &HttpClient::shared())
    , m_defaults(setup.defaults)
    , m_pills(setup.pills ? setup.pills : &TovoPills::shared())
    , m_session(setup.session)
    , m_clock(std::move(setup.clock))
    , m_root(setup.root.value_or(InstallRoot::running().root))
    , m_currentBuild(setup.currentBuild.value_or(UpdateRules::currentBuild()))
    , m_launch(setup.launch ? std::move(setup.launch) : Launcher(&startDetached))
    , m_quit(setup.quit ? std::move(setup.quit)
                        : std::function<void()>([] { QCoreApplication::quit(); }))
    , m_openUrl(setup.openUrl ? std::move(setup.openUrl)
                              : std::function<void(const QUrl&)>(
                                    [](const QUrl& url) { QDesktopServices::openUrl(url); }))
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::VeryCoarseTimer);
    connect(&m_timer, &QTimer::timeout, this, &Updater::checkIfDue);
}

Updater::~Updater() = default;

bool Updater::busy() const
{
    using K = Phase::Kind;
    const K k = m_phase.kind;
    return k == K::checking || k == K::downloading || k == K::installing;
}

std::optional<QDateTime> Updater::nextLookAt() const
{
    return m_timer.isActive() ? m_next : std::nullopt;
}

void Updater::start()
{
    if (m_started)
        return;
    m_started = true;
    if (!m_root.isEmpty())
        UpdateInstall::removeStale(QFileInfo(m_root).absolutePath());
    QTimer::singleShot(int(UpdateRules::firstLook * 1000), this, &Updater::checkIfDue);
    if (m_session)
        connect(m_session, &SessionEvents::woke, this, &Updater::checkIfDue);
}

void Updater::checkIfDue()
{
    if (UpdateRules::due(lastCheck(), now()))
        check();
    arm();
}

void Updater::check()
{
    if (busy())
        return;
    const auto feed = UpdateRules::url(QStringLiteral("/version.json"), m_trust.site);
    if (!feed)
        return;
    setPhase(Phase::of(Phase::Kind::checking));
    m_http->get(
        {.url = *feed, .timeout = UpdateRules::timeout, .maxBytes = UpdateRules::maxVersionFile},
        this, [this](const HttpReply& reply) {
            answered(reply.status, reply.overCap, reply.answered(), reply.body);
        });
}

void Updater::answered(int status, bool overCap, bool reached, const QByteArray& body)
{
    setPhase(Phase::of(Phase::Kind::idle));
    const QString host = UpdateRules::host(m_trust.site);
    if (!reached && !overCap) {
        setProblem(host + QStringLiteral(" didn't answer — is this computer online?"));
        return arm();
    }
    if (!overCap && status != 200) {
        setProblem(host + QStringLiteral(" answered ") + QString::number(status) +
                   QStringLiteral(" instead of the version file."));
        return arm();
    }
    // a body over the cap is no version file
    const auto info = overCap ? std::nullopt : UpdateRules::parse(body, m_trust.site);
    if (!info) {
        setProblem(host + QStringLiteral(" sent a version file Ombry can't read."));
        return arm();
    }
    const QDateTime at = now();
    store().set(QString::fromLatin1(kLastCheck),
                double(at.toMSecsSinceEpoch() - kReference * 1000) / 1000.0);
    setCheckedAt(at);
    setProblem(std::nullopt);
    setPublished(info);
    if (UpdateRules::newer(info->build, m_currentBuild)) {
        setAvailable(info);
        if (store().integer(QString::fromLatin1(kToldBuild)).value_or(0) != info->build) {
            store().set(QString::fromLatin1(kToldBuild), info->build);
            announce(*info);
        }
    } else {
        setAvailable(std::nullopt);
    }
    arm();
}

void Updater::announce(const UpdateInfo& info)
{
    NotePill note;
    note.id = QStringLiteral("update");
    note.title = QStringLiteral("Ombry ") + info.version + QStringLiteral(" is ready");
    note.line =
        canReplace() ? QStringLiteral("Click to update") : QStringLiteral("Click to download");
    note.symbol = QStringLiteral("arrow.down.circle.fill");
    note.tint = NotePill::Tint::green;
    note.action = NotePill::Action::of(NotePill::Action::Kind::update);
    note.rank = 1;
    note.keepText = true;
    const PillContent content(note);
    m_pills->offer(content, UpdateRules::pillSeconds, StageCore::rank(content));
}

void Updater::arm()
{
    m_timer.stop();
    const QDateTime at = now();
    const QDateTime next = UpdateRules::nextLook(lastCheck(), at);
    m_next = next;
    m_timer.start(int(std::clamp<qint64>(at.msecsTo(next), 0, INT_MAX)));
}

void Updater::download()
{
    if (!m_available)
        return;
    if (const auto link = UpdateRules::url(m_available->dmg, m_trust.site))
        m_openUrl(*link);
}

void Updater::update()
{
    if (!m_available || busy())
        return;
    const auto zip = UpdateRules::url(m_available->zip, m_trust.site);
    if (!canReplace() || !zip)
        return download();
    setPhase(Phase::of(Phase::Kind::downloading));
    UpdateInstall::run({.zip = *zip,
                        .root = m_root,
                        .current = m_currentBuild,
                        .publicKey = m_trust.publicKey,
                        .host = UpdateRules::host(m_trust.site),
                        .http = m_http},
                       this, [this](const std::optional<QString>& failure) { installed(failure); });
}

void Updater::installed(const std::optional<QString>& failure)
{
    if (failure)
        return setPhase(Phase::failed(*failure));
    setPhase(Phase::of(Phase::Kind::installing));
    // the root now holds the new copy, which names its own executable
    const auto bundle = InstallRoot::read(m_root);
    const QString executable =
        m_root + u'/' +
        (bundle ? bundle->executable : QFileInfo(InstallRoot::running().executable).fileName());
    if (!relaunch(executable))
        setPhase(Phase::failed(QStringLiteral("Updated — quit Ombry and open it again.")));
}

bool Updater::canReplace() const
{
    if (m_root.isEmpty())
        return false;
    const QByteArray root = QFile::encodeName(m_root);
    const QByteArray parent = QFile::encodeName(QFileInfo(m_root).absolutePath());
    struct statvfs fs
    {
    };
    const bool readOnly = ::statvfs(root.constData(), &fs) != 0 || (fs.f_flag & ST_RDONLY) != 0;
    return UpdateRules::canReplace({.bundle = InstallRoot::read(m_root).has_value(),
                                    .writable = ::access(root.constData(), W_OK) == 0 &&
                                                ::access(parent.constData(), W_OK) == 0,
                                    .readOnly = readOnly});
}

QString Updater::relaunchScript()
{
    // 150 steps of 0.2 s: the old copy holds the key grabs and the bus name until it exits
    return QStringLiteral("i=0; while /bin/kill -0 \"$1\" 2>/dev/null && [ \"$i\" -lt 150 ]; do "
                          "/bin/sleep 0.2; i=$((i+1)); done; exec \"$2\"");
}

bool Updater::relaunch(const QString& executable)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : kRunModes)
        environment.remove(QString::fromLatin1(name));
    const QStringList arguments{QStringLiteral("-c"), relaunchScript(), QStringLiteral("sh"),
                                QString::number(::getpid()), executable};
    if (!m_launch(QStringLiteral("/bin/sh"), arguments, environment))
        return false;
    m_quit();
    return true;
}

Defaults& Updater::store() const
{
    return m_defaults ? *m_defaults : Defaults::standard();
}

QDateTime Updater::now() const
{
    return m_clock ? m_clock() : QDateTime::currentDateTimeUtc();
}

std::optional<QDateTime> Updater::lastCheck() const
{
    const auto seconds = store().number(QString::fromLatin1(kLastCheck));
    if (!seconds)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(qint64((*seconds + double(kReference)) * 1000), Qt::UTC);
}

void Updater::setAvailable(const std::optional<UpdateInfo>& value)
{
    if (m_available == value)
        return;
    m_available = value;
    emit availableChanged();
    emit changed();
}

void Updater::setPhase(const Phase& value)
{
    if (m_phase == value)
        return;
    m_phase = value;
    emit phaseChanged();
    emit changed();
}

void Updater::setCheckedAt(const std::optional<QDateTime>& value)
{
    if (m_checkedAt == value)
        return;
    m_checkedAt = value;
    emit checkedAtChanged();
    emit changed();
}

void Updater::setPublished(const std::optional<UpdateInfo>& value)
{
    if (m_published == value)
        return;
    m_published = value;
    emit publishedChanged();
    emit changed();
}

void Updater::setProblem(const std::optional<QString>& value)
{
    if (m_problem == value)
        return;
    m_problem = value;
    emit problemChanged();
    emit changed();
}
