#include "settingswindow/PermissionProbe.h"

#include "cards/Essentials.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SoundServer.h"
#include "platform/dbus/A11yBus.h"
#include "platform/dbus/BluezDevices.h"
#include "platform/kernel/Cameras.h"
#include "platform/modules/SpeechRecognizer.h"

#include <QCoreApplication>
#include <QFile>
#include <QFutureWatcher>
#include <QPointer>
#include <QThreadPool>
#include <QtConcurrent>

#include <unistd.h>

namespace {

const QString kAllowed = QStringLiteral("Allowed");
const QString kNotAllowed = QStringLiteral("Not allowed");
const QString kNotNeeded = QStringLiteral("Not needed on Linux");
const QString kNotAvailable = QStringLiteral("Not available on this system");

class SystemSources final : public PermissionSources
{
public:
    explicit SystemSources(Options options)
        : m_o(std::move(options))
    {
        m_speechPool.setMaxThreadCount(1);
        if (!m_o.sessionBus)
            m_o.sessionBus = [] { return QDBusConnection::sessionBus(); };
        if (!m_o.systemBus)
            m_o.systemBus = [] { return QDBusConnection::systemBus(); };
        if (!m_o.cameras)
            m_o.cameras = &Cameras::shared();
        if (!m_o.accessible)
            m_o.accessible = [](const QString& node) {
                return ::access(QFile::encodeName(node).constData(), R_OK | W_OK) == 0;
            };
        if (!m_o.audio)
            m_o.audio = &SoundServer::shared();
        if (!m_o.calendar) {
            CalendarModel& calendar = CalendarModel::shared();
            connect(&calendar, &CalendarModel::accessChanged, this, &PermissionSources::changed);
            m_o.calendar = [&calendar] { return calendar.access(); };
        }
        if (!m_o.speechModel)
            m_o.speechModel = [] { return SpeechRecognizer::supports(QStringLiteral("en-US")); };
        connect(m_o.audio, &AudioSystem::reachableChanged, this, &PermissionSources::changed);
        connect(m_o.audio, &AudioSystem::changed, this, [this](const AudioEvent& event) {
            if (event.facility == AudioEvent::Facility::source)
                emit changed();
        });
        connect(m_o.cameras, &Cameras::devicesChanged, this, &PermissionSources::changed);
        m_o.cameras->start();
    }

    ~SystemSources() override { m_speechPool.waitForDone(); }

    void accessibility(QObject* context, std::function<void(bool)> done) override
    {
        A11yBus::enabled(m_o.sessionBus(), m_o.deadlineMs, context, std::move(done));
    }

    void bluetooth(QObject* context, std::function<void(bool)> done) override
    {
        BluezDevices::hasAdapter(m_o.systemBus(), m_o.deadlineMs, context, std::move(done));
    }

    void speechModel(QObject* context, std::function<void(bool)> done) override
    {
        // the model is only looked for, never loaded, and not on the GUI thread
        auto* watcher = new QFutureWatcher<bool>(context);
        connect(watcher, &QFutureWatcher<bool>::finished, context,
                [watcher, done = std::move(done)] {
                    watcher->deleteLater();
                    done(watcher->result());
                });
        watcher->setFuture(QtConcurrent::run(&m_speechPool, m_o.speechModel));
    }

    CalendarModel::Access calendar() const override { return m_o.calendar(); }

    CameraAccess cameras() const override
    {
        const QStringList nodes = m_o.cameras->devices();
        for (const QString& node : nodes)
            if (m_o.accessible(node))
                return CameraAccess::usable;
        // a node that would not even open is a camera this user may not have
        if (!nodes.isEmpty() || !m_o.cameras->unread().isEmpty())
            return CameraAccess::refused;
        return CameraAccess::none;
    }

    std::optional<bool> microphone() const override
    {
        if (!m_o.audio->reachable())
            return std::nullopt;
        const QList<AudioSource> sources = m_o.audio->sources();
        return std::any_of(sources.cbegin(), sources.cend(),
                           [](const AudioSource& s) { return !s.monitor; });
    }

private:
    Options m_o;
    QThreadPool m_speechPool; // its own, so a busy global pool never delays it
};

PermissionRow make(const char* id, const char* name, const char* use, const char* pane)
{
    return {.id = QString::fromLatin1(id),
            .name = QString::fromUtf8(name),
            .use = QString::fromUtf8(use),
            .status = kNotAvailable,
            .ok = false,
            .pane = QString::fromLatin1(pane),
            .state = PermissionState::notAvailable};
}

void set(PermissionRow& row, PermissionState state, const QString& status)
{
    row.state = state;
    row.status = status;
    row.ok = state == PermissionState::granted;
}

void notNeeded(PermissionRow& row)
{
    set(row, PermissionState::notNeeded, kNotNeeded);
}

void notAvailable(PermissionRow& row)
{
    set(row, PermissionState::notAvailable, kNotAvailable);
}

void calendar(PermissionRow& row, CalendarModel::Access access)
{
    using A = CalendarModel::Access;
    switch (access) {
    case A::notAsked:
        return set(row, PermissionState::notAsked, QStringLiteral("Not asked yet"));
    case A::granted:
        return set(row, PermissionState::granted, kAllowed);
    case A::writeOnly:
        return set(row, PermissionState::refused, QStringLiteral("Add-only (needs full access)"));
    case A::denied:
        return set(row, PermissionState::refused, kNotAllowed);
    case A::restricted:
        return set(row, PermissionState::refused, QStringLiteral("Restricted"));
    }
}

// The words the essentials give for the switch when it is off.
QString accessibilityOff()
{
    const std::optional<Essentials::Need> need =
        Essentials::need(QStringLiteral("ax"), {.accessibility = [] { return false; }});
    return need ? need->words : kNotAllowed;
}

} // namespace

std::unique_ptr<PermissionSources> PermissionSources::system(Options options)
{
    return std::make_unique<SystemSources>(std::move(options));
}

namespace {

QPointer<PermissionProbe>& replacement()
{
    static QPointer<PermissionProbe> probe;
    return probe;
}

} // namespace

PermissionProbe& PermissionProbe::shared()
{
    if (replacement())
        return *replacement();
    static QPointer<PermissionProbe> instance;
    if (!instance)
        instance = new PermissionProbe(PermissionSources::system(), QCoreApplication::instance());
    return *instance;
}

void PermissionProbe::replaceShared(PermissionProbe* probe)
{
    replacement() = probe;
}

PermissionProbe::PermissionProbe(std::unique_ptr<PermissionSources> sources, QObject* parent)
    : QObject(parent)
    , m_sources(std::move(sources))
{
    connect(m_sources.get(), &PermissionSources::changed, this, &PermissionProbe::changed);
}

PermissionProbe::~PermissionProbe() = default;

void PermissionProbe::refresh()
{
    ask(Ask::accessibility);
    ask(Ask::bluetooth);
    ask(Ask::speech);
    // the live readings are read anew by whoever redraws now
    emit changed();
}

void PermissionProbe::ask(Ask which)
{
    if (m_out[which])
        return;
    m_out[which] = true;
    auto done = [this, which](bool value) { answer(which, value); };
    switch (which) {
    case Ask::accessibility:
        return m_sources->accessibility(this, done);
    case Ask::bluetooth:
        return m_sources->bluetooth(this, done);
    case Ask::speech:
        return m_sources->speechModel(this, done);
    }
}

void PermissionProbe::answer(Ask which, bool value)
{
    m_out[which] = false;
    m_answers[which] = value;
    emit changed();
}

bool PermissionProbe::answered(const QString& id) const
{
    const auto has = [this](Ask which) { return m_answers.count(which) > 0; };
    if (id == QLatin1String("ax"))
        return has(Ask::accessibility);
    if (id == QLatin1String("bt"))
        return has(Ask::bluetooth);
    if (id == QLatin1String("speech"))
        return has(Ask::speech);
    return row(id).has_value();
}

QList<PermissionRow> PermissionProbe::rows() const
{
    const auto said = [this](Ask which) -> std::optional<bool> {
        const auto it = m_answers.find(which);
        return it == m_answers.end() ? std::nullopt : std::optional(it->second);
    };

    PermissionRow ax = make("ax", "Accessibility", "Hanging up calls, typing answers back",
                            "Privacy_Accessibility");
    if (const std::optional<bool> on = said(Ask::accessibility))
        *on ? set(ax, PermissionState::granted, kAllowed)
            : set(ax, PermissionState::refused, accessibilityOff());

    PermissionRow cal =
        make("cal", "Calendars", "The next meeting, the T−10 and T−2 alerts", "Privacy_Calendars");
    calendar(cal, m_sources->calendar());

    PermissionRow bt =
        make("bt", "Bluetooth", "The AirPods battery, the computer right next to you",
             "Privacy_Bluetooth");
    if (said(Ask::bluetooth).value_or(false))
        notNeeded(bt);

    PermissionRow cam = make("cam", "Camera", "The camera mirror", "Privacy_Camera");
    switch (m_sources->cameras()) {
    case PermissionSources::CameraAccess::usable:
        set(cam, PermissionState::granted, kAllowed);
        break;
    case PermissionSources::CameraAccess::refused:
        set(cam, PermissionState::refused, kNotAllowed);
        break;
    case PermissionSources::CameraAccess::none:
        notAvailable(cam);
        break;
    }

    PermissionRow automation =
        make("auto", "Automation", "Music and Spotify control", "Privacy_Automation");
    notNeeded(automation);

    PermissionRow mic = make("mic", "Microphone", "Prompter, house ears, calls, walkie-talkie",
                             "Privacy_Microphone");
    if (m_sources->microphone().value_or(false))
        notNeeded(mic);

    PermissionRow speech =
        make("speech", "Speech Recognition", "Prompter, calls (on this computer only)",
             "Privacy_SpeechRecognition");
    if (said(Ask::speech).value_or(false))
        notNeeded(speech);

    PermissionRow motion = make("motion", "Motion", "Nod / shake with AirPods", "Privacy_Motion");

    PermissionRow screen =
        make("screen", "Screen & System Audio Recording",
             "Done?, Numbers, the other side of a call", "Privacy_ScreenCapture");
    notNeeded(screen);

    PermissionRow loc =
        make("loc", "Location", "The name of the Wi-Fi you're on", "Privacy_LocationServices");
    notNeeded(loc);

    PermissionRow net = make("net", "Local Network", "Nearby computers", "Privacy_LocalNetwork");
    notNeeded(net);

    return {ax, cal, bt, cam, automation, mic, speech, motion, screen, loc, net};
}

std::optional<PermissionRow> PermissionProbe::row(const QString& id) const
{
    return PermissionRow::find(rows(), id);
}
