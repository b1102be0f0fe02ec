#include "privacy/CameraMirror.h"

#include "base/Log.h"
#include "pills/StageCenter.h"
#include "pills/TovoPills.h"
#include "platform/x11/RootWatch.h"
#include "platform/x11/ScreenInfo.h"
#include "platform/x11/WindowStacking.h"
#include "privacy/CaptureSensors.h"
#include "privacy/MirrorCamera.h"
#include "privacy/views/MirrorView.h"

#include <QCoreApplication>
#include <QWidget>

namespace {

constexpr double kAutoStop = 300;
constexpr double kPillSeconds = 5;
constexpr double kGap = 10; // pt under the notch

void log(const QString& text)
{
    Log::line("[mirror]", text);
}

} // namespace

std::optional<MirrorAnchor> MirrorAnchor::of(QScreen* screen, double notchHeight,
                                             QWidget* notchPanel)
{
    if (!screen)
        return std::nullopt;
    const ScreenInfo info = ScreenFacts::info(screen);
    return MirrorAnchor{.screen = info.frame,
                        .strut = info.menuBarH,
                        .notchHeight = notchHeight,
                        .above = notchPanel ? notchPanel->windowHandle() : nullptr};
}

CameraMirror& CameraMirror::shared()
{
    static QPointer<CameraMirror> mirror;
    if (!mirror) {
        std::unique_ptr<MirrorCamera> camera = MirrorCamera::createSystem();
        mirror = new CameraMirror(
            {.camera = *camera,
             .queue = WorkQueue::main(),
             .callUnderWay = [] { return !CaptureSensors::shared().micUsers().isEmpty(); },
             .offer = [](const NotePill& pill,
                         double seconds) { TovoPills::shared().offer(PillContent{pill}, seconds); },
             .stageRefresh = [] { StageCenter::shared().refresh(); }},
            QCoreApplication::instance());
        mirror->m_ownCamera = std::move(camera);
    }
    return *mirror;
}

CameraMirror::CameraMirror(CameraMirrorServices services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    connect(&m_services.camera, &MirrorCamera::frame, this, [this](const QImage& image) {
        if (m_running && m_panel)
            m_panel->show(image);
    });
    connect(&m_services.camera, &MirrorCamera::failed, this, &CameraMirror::cameraFailed);
}

CameraMirror::~CameraMirror()
{
    if (m_session)
        m_services.camera.stop();
}

void CameraMirror::toggle()
{
    if (m_running)
        stop(std::nullopt);
    else
        start();
}

void CameraMirror::start()
{
    if (m_running || m_readying)
        return;
    m_readying = true;
    m_services.camera.whenReady([mirror = QPointer(this)] {
        if (!mirror)
            return;
        mirror->m_readying = false;
        mirror->startReady();
    });
}

void CameraMirror::startReady()
{
    // Linux asks nothing of the user: the device node's mode decides
    if (const std::optional<QString> input = m_services.camera.defaultInput();
        input && !m_services.camera.allowed(*input)) {
        say(QStringLiteral("Camera not allowed"),
            QStringLiteral("This account may not open the camera"), NotePill::Tint::amber);
        return;
    }
    begin();
}

void CameraMirror::begin()
{
    if (m_running)
        return;
    if (m_services.callUnderWay()) {
        say(QStringLiteral("Not during a call"), QStringLiteral("The call is using the microphone"),
            NotePill::Tint::amber);
        return;
    }
    const std::optional<QString> input = m_services.camera.defaultInput();
    if (!input || !m_services.camera.open(*input)) {
        say(QStringLiteral("No camera"), QStringLiteral("No camera is connected"),
            NotePill::Tint::amber);
        return;
    }
    if (!m_panel) {
        m_panel = std::make_unique<MirrorView>();
        m_panel->onClick = [this] { stop(std::nullopt); };
    }
    m_panel->clear();
    placePanel();
    m_panel->show();
    m_session = true;
    setRunning(true);
    // the notch raises itself over every window that comes forward; the
    // mirror follows it, one below
    restack();
    if (RootWatch* root = RootWatch::shared())
        m_stacking = connect(root, &RootWatch::stackingChanged, this, &CameraMirror::restack,
                             Qt::QueuedConnection);
    m_autoStop =
        m_services.queue.after(kAutoStop, this, [this] { stop(QStringLiteral("5 minutes")); });
    m_services.stageRefresh();
    log(QStringLiteral("on"));
    // last: a camera that fails at once stops the mirror it just began
    m_services.camera.start();
}

void CameraMirror::stop(const std::optional<QString>& reason)
{
    if (!m_running)
        return;
    setRunning(false);
    m_autoStop.cancel();
    disconnect(m_stacking);
    if (m_panel) {
        m_panel->clear();
        m_panel->hide();
    }
    if (m_session) {
        m_services.camera.stop();
        m_session = false;
    }
    if (reason)
        say(QStringLiteral("Mirror off"), *reason, NotePill::Tint::plain);
    m_services.stageRefresh();
    log(reason ? QStringLiteral("off (") + *reason + u')' : QStringLiteral("off"));
}

// The camera would not start: another program holds it.
void CameraMirror::cameraFailed()
{
    if (!m_running)
        return;
    stop(std::nullopt);
    say(QStringLiteral("Camera busy"), QStringLiteral("Another app holds the camera"),
        NotePill::Tint::amber);
}

void CameraMirror::say(const QString& title, const QString& line, NotePill::Tint tint)
{
    m_services.offer({.id = QStringLiteral("mirror"),
                      .title = title,
                      .line = line,
                      .symbol = QStringLiteral("camera.fill"),
                      .tint = tint,
                      .action = NotePill::Action::of(NotePill::Action::Kind::none),
                      .rank = 1,
                      .keepText = true},
                     kPillSeconds);
}

QRect CameraMirror::place(const MirrorAnchor& anchor)
{
    const QSize size = MirrorView::panelSize;
    const double top = std::max(anchor.notchHeight, anchor.strut);
    const double x = anchor.screen.center().x() - size.width() / 2.0;
    const double y = anchor.screen.top() + top + kGap;
    return QRect(QPoint(int(std::lround(x)), int(std::lround(y))), size);
}

void CameraMirror::placePanel()
{
    const std::optional<MirrorAnchor> where = anchor ? anchor() : std::nullopt;
    if (!where)
        return;
    m_panel->setGeometry(place(*where));
}

void CameraMirror::restack()
{
    const std::optional<MirrorAnchor> where = anchor ? anchor() : std::nullopt;
    if (where && m_panel && m_running)
        WindowStacking::below(m_panel->windowHandle(), where->above);
}

void CameraMirror::setRunning(bool running)
{
    if (m_running == running)
        return;
    m_running = running;
    emit runningChanged();
}
