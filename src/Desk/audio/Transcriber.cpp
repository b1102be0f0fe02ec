#include "Desk/audio/Transcriber.h"

#include "base/Clock.h"
#include "base/WorkQueue.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <algorithm>
#include <utility>

QString Transcriber::locale(const QString& language)
{
    if (language == QLatin1String("fr"))
        return QStringLiteral("fr-FR");
    if (language == QLatin1String("ar"))
        return QStringLiteral("ar-SA");
    return QStringLiteral("en-US");
}

std::shared_ptr<Transcriber> Transcriber::make(const QString& language, Services services)
{
    const QString loc = locale(language);
    std::unique_ptr<SpeechService> engine =
        services.engine ? services.engine(loc) : SpeechService::create(loc);
    if (!engine)
        return nullptr;
    return std::make_shared<Transcriber>(std::move(engine), std::move(services));
}

Transcriber::Transcriber(std::unique_ptr<SpeechService> engine, Services services)
    : m_engine(std::move(engine))
    , m_services(std::move(services))
{}

Transcriber::~Transcriber() = default;

double Transcriber::now() const
{
    return m_services.clock ? m_services.clock() : Clock::now();
}

void Transcriber::start(OnText onText)
{
    m_onText = std::move(onText);
    quint64 run = 0;
    {
        const std::lock_guard lock(m_lock);
        m_stopped = false;
        m_quickFailures = 0;
        run = ++m_run;
    }
    begin(run);
}

void Transcriber::stop()
{
    Request old;
    {
        const std::lock_guard lock(m_lock);
        m_stopped = true;
        ++m_run;
        old = std::move(m_request);
        m_requestId = 0;
        m_lastText.clear();
    }
    if (old) {
        old->endAudio();
        old->cancel();
    }
}

void Transcriber::begin(quint64 run)
{
    quint64 id = 0;
    Request old;
    {
        const std::lock_guard lock(m_lock);
        if (m_stopped || run != m_run)
            return; // stopped, or a restart of an earlier start
        id = ++m_lastId;
        m_requestId = id;
        old = std::move(m_request);
        m_started = now();
        m_lastText.clear();
    }
    if (old)
        old->cancel();
    const std::weak_ptr<Transcriber> weak = weak_from_this();
    Request request = m_engine->begin([weak, id](const SpeechService::Result& r) {
        if (const std::shared_ptr<Transcriber> t = weak.lock())
            t->heard(r.text, r.final || r.failed, r.failed, id);
    });
    bool current = false;
    {
        const std::lock_guard lock(m_lock);
        current = m_requestId == id;
        if (current)
            m_request = request;
    }
    // a stop, a failure or another begin came in between
    if (!current)
        request->cancel();
}

void Transcriber::append(const AudioBuffer& buffer)
{
    Request request;
    double since = 0;
    {
        const std::lock_guard lock(m_lock);
        request = m_request;
        since = now() - m_started;
    }
    if (!request)
        return;
    request->append(buffer);
    if (since > rollAfter)
        roll(request);
}

void Transcriber::roll(const Request& request)
{
    QString text;
    bool stopped = false;
    quint64 run = 0;
    {
        const std::lock_guard lock(m_lock);
        if (!m_request || m_request != request)
            return; // another thread rolled it already
        m_request.reset();
        m_requestId = 0;
        text = std::exchange(m_lastText, QString());
        stopped = m_stopped;
        run = m_run;
    }
    request->endAudio();
    request->cancel();
    if (!text.isEmpty())
        toOwner(run, [this, text] {
            if (m_onText)
                m_onText(text, true);
        });
    if (!stopped)
        begin(run);
}

void Transcriber::heard(const QString& text, bool final, bool failed, quint64 request)
{
    QString said;
    bool restart = false;
    bool gaveUp = false;
    double delay = 0;
    quint64 run = 0;
    {
        const std::lock_guard lock(m_lock);
        // results of a rolled, stopped or replaced request never reach the owner
        if (m_requestId == 0 || request != m_requestId)
            return;
        if (!text.isEmpty())
            m_lastText = text;
        said = m_lastText;
        run = m_run;
        if (final) {
            m_request.reset();
            m_requestId = 0;
            m_lastText.clear();
            if (failed && now() - m_started < quickFailure) {
                ++m_quickFailures;
                delay = quickFailure * std::min(m_quickFailures, mostQuickFailures);
                if (m_quickFailures > mostQuickFailures) {
                    m_stopped = true;
                    gaveUp = true;
                }
            } else {
                m_quickFailures = 0;
            }
            restart = !m_stopped;
        }
    }
    if (!said.isEmpty())
        toOwner(run, [this, said, final] {
            if (m_onText)
                m_onText(said, final);
        });
    if (gaveUp)
        toOwner(run, [this] {
            if (onGiveUp)
                onGiveUp();
        });
    if (!restart)
        return;
    if (delay > 0)
        later(delay, run);
    else
        begin(run);
}

void Transcriber::later(double seconds, quint64 run)
{
    const std::weak_ptr<Transcriber> weak = weak_from_this();
    auto again = [weak, run] {
        if (const std::shared_ptr<Transcriber> t = weak.lock())
            t->begin(run);
    };
    if (m_services.after) {
        m_services.after(seconds, std::move(again));
        return;
    }
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    QMetaObject::invokeMethod(
        app,
        [seconds, again = std::move(again), app] { WorkQueue::main().after(seconds, app, again); },
        Qt::QueuedConnection);
}

// On the GUI thread, and only while the run that said it still holds.
void Transcriber::toOwner(quint64 run, std::function<void()> call)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    const std::weak_ptr<Transcriber> weak = weak_from_this();
    QMetaObject::invokeMethod(
        app,
        [weak, run, call = std::move(call)] {
            const std::shared_ptr<Transcriber> t = weak.lock();
            if (!t)
                return;
            {
                const std::lock_guard lock(t->m_lock);
                if (run != t->m_run)
                    return;
            }
            call();
        },
        Qt::QueuedConnection);
}
