#include "shelf/ShelfSendWindow.h"

#include "Tovo/connection/KeshClient.h"
#include "Tovo/connection/TovoAnswer.h"
#include "Tovo/connection/TovoHub.h"
#include "base/Clock.h"
#include "base/Json.h"
#include "shelf/MissionDTO.h"
#include "shelf/ShelfSendSheet.h"
#include "ui/OmbryFront.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QStringConverter>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

namespace {

using Json = nlohmann::ordered_json;

constexpr double kUploadTimeout = 120; // s
constexpr double kReadTimeout = 8;     // s
constexpr double kFirstWait = 3;       // s before the first poll
constexpr double kGrowth = 1.6;
constexpr double kLongestWait = 30; // s
constexpr double kFollowFor = 900;  // s

const QString kOlder = QStringLiteral("Server not updated yet");
const QString kUnreadable = QStringLiteral(
    "Ombry could not read this file. Check its permissions, or drop it from another folder.");

// Spaces and tabs only: a line break is content.
bool blank(const QString& text)
{
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); });
}

QString fileName(const QUrl& url)
{
    return QFileInfo(url.toLocalFile()).fileName();
}

void appendEscaped(QString& out, const QByteArray& utf8)
{
    for (const char byte : utf8)
        out +=
            u'%' + QStringLiteral("%1").arg(uint(uchar(byte)), 2, 16, QLatin1Char('0')).toUpper();
}

} // namespace

// What the upload brought back.
struct UploadAnswer
{
    std::variant<TovoAnswer, TovoWhy> value;
};

ShelfSendWindow& ShelfSendWindow::shared()
{
    static QPointer<ShelfSendWindow> instance;
    if (!instance)
        instance =
            new ShelfSendWindow(TovoHub::shared(), WorkQueue::main(), QCoreApplication::instance());
    return *instance;
}

ShelfSendWindow::ShelfSendWindow(TovoHub& hub, WorkQueue& queue, QObject* parent)
    : QObject(parent)
    , m_hub(hub)
    , m_queue(queue)
{}

ShelfSendWindow::~ShelfSendWindow()
{
    m_wait.cancel();
    delete m_window.data();
}

void ShelfSendWindow::startGiving()
{
    ++m_giving;
    m_wait.cancel();
}

void ShelfSendWindow::show(const QUrl& url, ShelfSendModel::Mode mode)
{
    startGiving();
    const bool contract = mode == ShelfSendModel::Mode::contract;
    m_model.setUrl(url);
    m_model.setMode(mode);
    m_model.setName(fileName(url));
    m_model.setKind(contract ? QStringLiteral("contract") : QStringLiteral("other"));
    m_model.setNote({});
    m_model.setPhase(ShelfSendModel::Phase::editing());
    m_model.setLecture(std::nullopt);
    m_model.setLink(std::nullopt);
    makeWindow();
    m_window->setWindowTitle(contract ? QStringLiteral("Tovo reads a contract")
                                      : QStringLiteral("File into Tovo"));
    OmbryFront::bring(m_window);
    m_load = m_queue.after(0, this, [this] { loadProjects(); });
}

void ShelfSendWindow::makeWindow()
{
    if (m_window)
        return;
    auto* window = new QWidget(nullptr, Qt::Window | Qt::WindowTitleHint |
                                            Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    // the window takes the height of the phase's layout
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(new ShelfSendSheet(
        m_model, [this] { send(); }, window));
    window->adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().center() - window->rect().center());
    m_window = window;
}

void ShelfSendWindow::loadProjects()
{
    const std::optional<TovoSession> session = m_hub.session();
    if (!session || !m_hub.features().contains(QStringLiteral("index")))
        return;
    ++m_inFlight;
    m_hub.client()
        .fetch<NameIndexDTO>(QStringLiteral("/api/_notch/index"), session->token, std::nullopt,
                             kReadTimeout)
        .then(this, [this](const TovoFetch<NameIndexDTO>& got) {
            --m_inFlight;
            if (const auto* fetched = std::get_if<TovoFetched<NameIndexDTO>>(&got))
                m_model.setProjects(
                    sorted(fetched->record.projects.value_or(QList<NameIndexDTO::Project>())));
        });
}

void ShelfSendWindow::send()
{
    if (!m_model.url())
        return;
    startGiving();
    const quint64 giving = m_giving;
    const std::optional<TovoSession> session = m_hub.session();
    if (!session || m_hub.status().kind != TovoStatus::Kind::signedIn) {
        m_model.setPhase(ShelfSendModel::Phase::failed(m_hub.status().sentence()));
        return;
    }
    const bool contract = m_model.mode() == ShelfSendModel::Mode::contract;
    if (!m_hub.features().contains(contract ? QStringLiteral("contract")
                                            : QStringLiteral("file"))) {
        m_model.setPhase(ShelfSendModel::Phase::failed(kOlder));
        return;
    }
    QFile file(m_model.url()->toLocalFile());
    if (!file.open(QIODevice::ReadOnly)) {
        m_model.setPhase(ShelfSendModel::Phase::failed(kUnreadable));
        return;
    }
    const QByteArray body = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        m_model.setPhase(ShelfSendModel::Phase::failed(kUnreadable));
        return;
    }
    upload(body, giving);
}

void ShelfSendWindow::upload(const QByteArray& body, quint64 giving)
{
    const bool contract = m_model.mode() == ShelfSendModel::Mode::contract;
    m_model.setPhase(ShelfSendModel::Phase::sending());
    const QString path =
        contract ? QStringLiteral("/api/_notch/contract") : QStringLiteral("/api/_notch/file");
    ++m_inFlight;
    m_hub.client()
        .upload({.path = path,
                 .token = m_hub.session()->token,
                 .bytes = body,
                 .meta = metadata(m_model),
                 .fileName = fileName(*m_model.url()),
                 .fallbackName = QStringLiteral("file"),
                 .timeout = kUploadTimeout})
        .then(this, [this, giving](const SendResult& sent) {
            --m_inFlight;
            if (const auto* why = std::get_if<TovoWhy>(&sent))
                answered({*why}, giving);
            else
                answered({TovoAnswer::classify(std::get<HTTPResponse>(sent), true)}, giving);
        });
}

void ShelfSendWindow::answered(const UploadAnswer& answer, quint64 giving)
{
    if (!current(giving))
        return;
    if (const auto* why = std::get_if<TovoWhy>(&answer.value)) {
        m_model.setPhase(ShelfSendModel::Phase::failed(why->sentence()));
        return;
    }
    const TovoAnswer& classified = std::get<TovoAnswer>(answer.value);
    if (const TovoFail* fail = classified.fail()) {
        m_model.setPhase(ShelfSendModel::Phase::failed(fail->sentence(
            QStringLiteral("Needs your six-digit code — open Tovo… to confirm, then send "
                           "again"))));
        return;
    }
    const Json& object = *classified.object();
    if (m_model.mode() == ShelfSendModel::Mode::file) {
        QString text = QStringLiteral("Filed");
        for (const NameIndexDTO::Project& project : m_model.projects())
            if (!m_model.projectId().isEmpty() && project.id == m_model.projectId() &&
                project.name) {
                text += QStringLiteral(" · ") + *project.name;
                break;
            }
        m_model.setPhase(ShelfSendModel::Phase::done(text + QStringLiteral(" · Documents")));
        return;
    }
    const auto mission = object.find("missionId");
    if (mission == object.end() || !mission->is_string()) {
        m_model.setPhase(ShelfSendModel::Phase::done(QStringLiteral("Already given to Tovo")));
        return;
    }
    m_model.setPhase(ShelfSendModel::Phase::reading(QStringLiteral("Queued")));
    const double now = clock ? clock() : Clock::now();
    poll(QString::fromStdString(mission->get<std::string>()), giving, kFirstWait, now + kFollowFor);
}

void ShelfSendWindow::poll(const QString& id, quint64 giving, double wait, double deadline)
{
    m_wait = m_queue.after(wait, this, [this, id, giving, wait, deadline] {
        if (!current(giving))
            return;
        const std::optional<TovoSession> session = m_hub.session();
        if (!session)
            return; // the phase stays as it is
        ++m_inFlight;
        m_hub.client()
            .fetch<MissionDTO>(QStringLiteral("/api/_notch/missions/") + pathSegment(id),
                               session->token, std::nullopt, kReadTimeout)
            .then(this, [this, id, giving, wait, deadline](const TovoFetch<MissionDTO>& got) {
                --m_inFlight;
                if (!current(giving))
                    return;
                if (const auto* fail = std::get_if<TovoFail>(&got)) {
                    m_model.setPhase(ShelfSendModel::Phase::failed(
                        fail->sentence(QStringLiteral("Needs your six-digit code — open Tovo… to "
                                                      "confirm"))));
                    return;
                }
                if (const auto* fetched = std::get_if<TovoFetched<MissionDTO>>(&got)) {
                    const MissionDTO& mission = fetched->record;
                    if (mission.error) {
                        m_model.setPhase(ShelfSendModel::Phase::failed(*mission.error));
                        return;
                    }
                    if (mission.finishedAt) {
                        m_model.setLecture(mission.lecture);
                        m_model.setLink(mission.link);
                        m_model.setPhase(ShelfSendModel::Phase::read());
                        return;
                    }
                    m_model.setPhase(
                        ShelfSendModel::Phase::reading(waitingText(mission.queueRank)));
                }
                const double now = clock ? clock() : Clock::now();
                if (now < deadline) {
                    poll(id, giving, std::min(wait * kGrowth, kLongestWait), deadline);
                    return;
                }
                m_model.setPhase(ShelfSendModel::Phase::failed(
                    QStringLiteral("Still not read after 15 minutes — see the AI page in Tovo")));
            });
    });
}

QByteArray ShelfSendWindow::metadata(const ShelfSendModel& model)
{
    Json meta = Json::object();
    const QString name = blank(model.name()) && model.url() ? fileName(*model.url()) : model.name();
    meta["name"] = name.toStdString();
    if (model.mode() == ShelfSendModel::Mode::file) {
        meta["kind"] = model.kind().toStdString();
        meta["note"] = model.note().toStdString();
    }
    if (!model.projectId().isEmpty())
        meta["projectId"] = model.projectId().toStdString();
    return QByteArray::fromStdString(meta.dump());
}

QString ShelfSendWindow::filenameHeader(const QString& name)
{
    return KeshClient::filenameHeader(name, QStringLiteral("file"));
}

QString ShelfSendWindow::pathSegment(const QString& id)
{
    QString out;
    for (const char byte : id.toUtf8()) {
        const uchar b = uchar(byte);
        const bool kept = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') ||
                          (b >= '0' && b <= '9') || b == '-' || b == '.' || b == '_' || b == '~';
        if (kept)
            out += QLatin1Char(char(b));
        else
            appendEscaped(out, QByteArray(1, byte));
    }
    return out;
}

QString ShelfSendWindow::waitingText(const std::optional<qint64>& rank)
{
    if (!rank)
        return QStringLiteral("Reading…");
    const qint64 n = *rank;
    const char* suffix = "th";
    if (n % 100 < 11 || n % 100 > 13) {
        if (n % 10 == 1)
            suffix = "st";
        else if (n % 10 == 2)
            suffix = "nd";
        else if (n % 10 == 3)
            suffix = "rd";
    }
    return QStringLiteral("Queued · ") + QString::number(n) + QLatin1String(suffix);
}

QList<NameIndexDTO::Project> ShelfSendWindow::sorted(QList<NameIndexDTO::Project> projects)
{
    std::stable_sort(projects.begin(), projects.end(), [](const auto& a, const auto& b) {
        return a.name.value_or(QString()).toUcs4() < b.name.value_or(QString()).toUcs4();
    });
    return projects;
}
