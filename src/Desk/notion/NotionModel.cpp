// The Notion model's state and its life: the key, the choices, the
// observers and the porcelain look's timer, connecting and opening a page.
#include "Desk/notion/NotionModel.h"

#include "Desk/notion/NotionKey.h"
#include "Desk/notion/NotionPageLink.h"
#include "Desk/notion/NotionParse.h"
#include "Desk/notion/NotionStale.h"
#include "base/Defaults.h"
#include "base/Log.h"
#include "platform/HttpClient.h"
#include "platform/dbus/SessionEvents.h"
#include "platform/kernel/TimeEvents.h"
#include "platform/modules/Keychain.h"
#include "settings/ModeRules.h"
#include "ui/Porcelain.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QPointer>
#include <QProcess>
#include <QTimer>

namespace {

const QString kHiddenKey = QStringLiteral("desk.notion.hidden");
const QString kDateKey = QStringLiteral("desk.notion.date");
// whether a key went to the keyring and was not disconnected since
const QString kKeptKey = QStringLiteral("desk.notion.keyKept");
constexpr int kTimerMs = 300'000;

std::optional<QSslConfiguration> trust(const QList<QSslCertificate>& extra)
{
    if (extra.isEmpty())
        return std::nullopt; // the system's store alone
    QSslConfiguration c = QSslConfiguration::defaultConfiguration();
    c.addCaCertificates(extra);
    return c;
}

// Asks xdg-mime for the default handler of the scheme; no handler, or no
// xdg-mime at all, is a no.
void xdgHandles(const QString& scheme, QObject* context, std::function<void(bool)> answer)
{
    auto* process = new QProcess(context);
    auto once = std::make_shared<std::function<void(bool)>>(std::move(answer));
    const auto reply = [process, once](bool yes) {
        if (*once)
            std::exchange(*once, nullptr)(yes);
        process->deleteLater();
    };
    QObject::connect(process, &QProcess::finished, context, [process, reply](int code) {
        reply(code == 0 && !process->readAllStandardOutput().trimmed().isEmpty());
    });
    QObject::connect(process, &QProcess::errorOccurred, context,
                     [reply](QProcess::ProcessError) { reply(false); });
    process->start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"),
                                                QStringLiteral("x-scheme-handler/") + scheme});
}

} // namespace

NotionModel& NotionModel::shared()
{
    static QPointer<NotionModel> instance;
    if (!instance) {
        static const std::unique_ptr<Keychain> keychain = Keychain::createSystem();
        instance = new NotionModel({.keychain = *keychain,
                                    .settings = Defaults::standard(),
                                    .time = &TimeEvents::shared(),
                                    .session = &SessionEvents::shared()},
                                   QCoreApplication::instance());
    }
    return *instance;
}

NotionModel::NotionModel(const NotionServices& services, QObject* parent)
    : QObject(parent)
    , m_keychain(&services.keychain)
    , m_settings(&services.settings)
    , m_time(services.time)
    , m_session(services.session)
    , m_now(services.now)
    , m_zone(services.zone)
    , m_keepsNotion(services.keepsNotion)
    , m_porcelain(services.porcelain)
    , m_openUrl(services.openUrl)
    , m_handlesScheme(services.handlesScheme)
    , m_http(new HttpClient(trust(services.extraAuthorities), this))
{
    if (!m_now)
        m_now = [] { return QDateTime::currentDateTimeUtc(); };
    if (!m_zone)
        m_zone = [] { return QTimeZone::systemTimeZone(); };
    if (!m_keepsNotion)
        m_keepsNotion = [] { return ModeRules::allows(ModeRules::Extra::notion); };
    if (!m_porcelain)
        m_porcelain = [] { return Porcelain::on(); };
    if (!m_openUrl)
        m_openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    if (!m_handlesScheme)
        m_handlesScheme = xdgHandles;
    m_calendar = m_zone();
    Defaults* settings = m_settings;
    m_client = std::make_unique<NotionClient>(*m_http, [settings] {
        return settings->string(QStringLiteral("desk.notion.api"))
            .value_or(QStringLiteral("https://api.notion.com/v1/"));
    });
}

NotionModel::~NotionModel() = default;

void NotionModel::setState(const State& state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged();
}

void NotionModel::setWorkspace(const QString& workspace)
{
    if (m_workspace == workspace)
        return;
    m_workspace = workspace;
    emit workspaceChanged();
}

void NotionModel::setSources(const QList<NotionSource>& sources)
{
    if (m_sources == sources)
        return;
    m_sources = sources;
    emit sourcesChanged();
}

void NotionModel::setItems(const QList<DeskEvent>& items)
{
    if (m_items == items)
        return;
    m_items = items;
    emit itemsChanged();
}

void NotionModel::setHidden(const QSet<QString>& hidden)
{
    if (m_hidden == hidden)
        return;
    m_hidden = hidden;
    emit hiddenChanged();
}

void NotionModel::setDateChoice(const QMap<QString, QString>& choice)
{
    if (m_dateChoice == choice)
        return;
    m_dateChoice = choice;
    emit dateChoiceChanged();
}

void NotionModel::setSkipped(const QStringList& skipped)
{
    if (m_skipped == skipped)
        return;
    m_skipped = skipped;
    emit skippedChanged();
}

void NotionModel::setLastRead(const std::optional<QDateTime>& lastRead)
{
    if (m_lastRead == lastRead)
        return;
    m_lastRead = lastRead;
    emit lastReadChanged();
}

void NotionModel::setHasKey(bool hasKey)
{
    if (m_hasKey == hasKey)
        return;
    m_hasKey = hasKey;
    emit hasKeyChanged();
}

std::optional<NotionProp> NotionModel::chosenDate(const NotionSource& source,
                                                  const QMap<QString, QString>& choice)
{
    if (const auto chosen = choice.constFind(source.id); chosen != choice.cend())
        for (const NotionProp& p : source.dates)
            if (p.id == *chosen)
                return p;
    return NotionParse::defaultDate(source);
}

void NotionModel::loadChoices()
{
    QSet<QString> hidden;
    for (const QVariant& id : m_settings->array(kHiddenKey).value_or(QVariantList{}))
        if (id.typeId() == QMetaType::QString)
            hidden.insert(id.toString());
    setHidden(hidden);
    // a map holding anything but strings counts as no choice at all
    QMap<QString, QString> choice;
    const QVariantMap stored = m_settings->object(kDateKey).value_or(QVariantMap{});
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
        if (it.value().typeId() != QMetaType::QString) {
            choice.clear();
            break;
        }
        choice.insert(it.key(), it.value().toString());
    }
    setDateChoice(choice);
}

void NotionModel::start()
{
    loadChoices();
    if (m_key || !mayHoldKey())
        return;
    const std::optional<QString> stored = NotionKey(*m_keychain).load();
    if (!stored)
        return;
    if (!m_settings->boolOr(kKeptKey, false))
        m_settings->set(kKeptKey, true);
    m_key = stored;
    setHasKey(true);
    begin();
    if (!keepsNotion())
        return;
    setState({State::Kind::checking});
    refresh(true);
}

bool NotionModel::mayHoldKey()
{
    if (const std::optional<bool> kept = m_settings->boolValue(kKeptKey))
        return *kept;
    // settings older than the mark may go with a key: the keyring is asked
    if (!m_settings->isNew())
        return true;
    // settings made by this start never kept one
    m_settings->set(kKeptKey, false);
    return false;
}

void NotionModel::begin()
{
    observe();
    if (m_timer || !m_porcelain() || !keepsNotion())
        return;
    m_timer = new QTimer(this);
    m_timer->setInterval(kTimerMs);
    QObject::connect(m_timer, &QTimer::timeout, this, [this] { refresh(false); });
    m_timer->start();
}

void NotionModel::observe()
{
    if (m_observing)
        return;
    m_observing = true;
    const auto again = [this] {
        m_calendar = m_zone();
        if (keepsNotion())
            refresh(false);
    };
    if (m_time) {
        QObject::connect(m_time, &TimeEvents::dayChanged, this, again);
        QObject::connect(m_time, &TimeEvents::clockChanged, this, again);
        QObject::connect(m_time, &TimeEvents::timeZoneChanged, this, again);
    }
    if (m_session)
        QObject::connect(m_session, &SessionEvents::woke, this, [this] {
            if (keepsNotion())
                refresh(false);
        });
}

void NotionModel::stopTimer()
{
    if (!m_timer)
        return;
    m_timer->stop();
    m_timer->deleteLater();
    m_timer = nullptr;
}

void NotionModel::cancel()
{
    ++m_generation;
    m_running = false;
}

void NotionModel::refresh(bool full)
{
    if (!m_key || m_running)
        return;
    m_running = true;
    read(full);
}

void NotionModel::refreshIfStale()
{
    if (!m_key || !keepsNotion())
        return;
    const QDateTime t = now();
    if (!NotionStale::reads(m_lastRead, m_lastTry, t))
        return;
    m_lastTry = t;
    refresh(false);
}

void NotionModel::connect(const QString& key)
{
    const QString trimmed = key.trimmed();
    if (trimmed.isEmpty() ||
        std::any_of(trimmed.begin(), trimmed.end(), [](QChar c) { return c.isSpace(); })) {
        setState(State::failed(QStringLiteral("That does not look like a Notion key")));
        return;
    }
    cancel();
    setState({State::Kind::checking});
    const quint64 generation = m_generation;
    m_client->call("GET", QStringLiteral("users/me"), trimmed, std::nullopt, this,
                   [this, generation, trimmed](const NotionAnswer& answer) {
                       // a later connect or disconnect overrides this one
                       if (generation == m_generation)
                           verified(trimmed, answer);
                   });
}

void NotionModel::verified(const QString& key, const NotionAnswer& answer)
{
    using Kind = NotionAnswer::Kind;
    switch (answer.kind) {
    case Kind::ok:
        break;
    case Kind::text:
        setState(State::failed(answer.sentence));
        return;
    case Kind::refused:
        setState(State::failed(QStringLiteral("Notion refused this key — copy it again from ") +
                               NotionPageLink::integrations(*m_settings)));
        return;
    case Kind::noAccess:
    case Kind::busy:
        setState(State::failed(QStringLiteral("Notion is busy — try again in a minute")));
        return;
    }
    if (const std::optional<QString> error = NotionKey(*m_keychain).save(key)) {
        setState(State::failed(NotionKey::failure(*error)));
        return;
    }
    logLine("[desk]", QStringLiteral("notion: key kept"));
    m_settings->set(kKeptKey, true);
    m_key = key;
    setHasKey(true);
    setWorkspace(NotionClient::workspaceName(answer.body));
    m_sourcesRead.reset();
    begin();
    // a read that started meanwhile still holds the old key
    cancel();
    refresh(true);
}

void NotionModel::disconnect()
{
    NotionKey(*m_keychain).clear();
    m_settings->set(kKeptKey, false);
    m_key.reset();
    setHasKey(false);
    cancel();
    stopTimer();
    setState({State::Kind::off});
    setWorkspace(QString());
    setSources({});
    setItems({});
    setSkipped({});
    setLastRead(std::nullopt);
    m_sourcesRead.reset();
    m_lastTry.reset();
}

void NotionModel::setShown(const QString& sourceID, bool shown)
{
    QSet<QString> hidden = m_hidden;
    if (shown)
        hidden.remove(sourceID);
    else
        hidden.insert(sourceID);
    setHidden(hidden);
    QStringList sorted(hidden.begin(), hidden.end());
    sorted.sort();
    m_settings->set(kHiddenKey, sorted);
    refresh(false);
}

void NotionModel::setDate(const QString& sourceID, const QString& propID)
{
    QMap<QString, QString> choice = m_dateChoice;
    choice.insert(sourceID, propID);
    setDateChoice(choice);
    QVariantMap stored;
    for (auto it = choice.cbegin(); it != choice.cend(); ++it)
        stored.insert(it.key(), it.value());
    m_settings->set(kDateKey, stored);
    refresh(false);
}

void NotionModel::modeChanged()
{
    if (!keepsNotion()) {
        stopTimer();
        return;
    }
    if (!m_key)
        return;
    if (m_state.kind == State::Kind::off)
        setState({State::Kind::checking});
    begin();
    refresh(false);
}

void NotionModel::open(const DeskEvent& event)
{
    if (!event.notion)
        return;
    const QUrl web = *event.notion;
    const std::optional<QUrl> app = NotionPageLink::app(web);
    if (!app) {
        m_openUrl(web);
        return;
    }
    m_handlesScheme(QStringLiteral("notion"), this, [this, web, link = *app](bool handled) {
        if (handled && m_openUrl(link))
            return;
        m_openUrl(web);
    });
}
