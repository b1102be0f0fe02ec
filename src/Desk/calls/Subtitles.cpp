#include "Desk/calls/Subtitles.h"

#include "Desk/calls/CallRules.h"
#include "Desk/calls/SubtitlePanel.h"
#include "base/Clock.h"
#include "base/Defaults.h"
#include "pills/PillContent.h"
#include "pills/TovoPills.h"
#include "platform/Translator.h"
#include "privacy/VeilShyPanel.h"

#include <QCoreApplication>

Subtitles& Subtitles::shared()
{
    static Subtitles* subtitles = new Subtitles(
        {.offer = [](const NotePill& pill,
                     double seconds) { TovoPills::shared().offer(PillContent{pill}, seconds); }},
        QCoreApplication::instance());
    return *subtitles;
}

Subtitles::Subtitles(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    if (!m_services.translator) {
        m_own = Translator::createSystem();
        m_services.translator = m_own.get();
    }
}

Subtitles::~Subtitles() = default;

double Subtitles::now() const
{
    return m_services.clock ? m_services.clock() : Clock::now();
}

WorkQueue& Subtitles::queue() const
{
    return m_services.queue ? *m_services.queue : WorkQueue::main();
}

void Subtitles::show() const
{
    if (m_services.show)
        m_services.show();
    else
        SubtitlePanel::shared().show();
}

void Subtitles::hide() const
{
    if (m_services.hide)
        m_services.hide();
    else
        SubtitlePanel::shared().orderOut();
}

void Subtitles::setLine(const QString& line)
{
    if (line == m_line)
        return;
    m_line = line;
    emit lineChanged();
}

void Subtitles::begin(const QString& from)
{
    const quint64 call = ++m_call;
    m_from = from;
    const Defaults& d = m_services.settings ? *m_services.settings : Defaults::standard();
    m_to = d.string(QStringLiteral("calls.subtitlesTo")).value_or(QStringLiteral("fr"));
    setLine({});
    m_session = false;
    if (m_from == m_to)
        return;
    m_services.translator->installed(m_from, m_to, this, [this, call](bool installed) {
        if (call != m_call)
            return;
        if (installed) {
            m_session = true;
            return;
        }
        if (m_services.offer)
            m_services.offer(
                {.id = QStringLiteral("subtitles"),
                 .title = QStringLiteral("%1 → %2 isn't downloaded")
                              .arg(CallRules::languageName(m_from), CallRules::languageName(m_to)),
                 .line = QStringLiteral("No translator is installed on this computer"),
                 .symbol = QStringLiteral("captions.bubble"),
                 .tint = NotePill::Tint::amber,
                 .rank = 1,
                 .keepText = true},
                10);
    });
}

void Subtitles::heard(const QString& text, bool final)
{
    show();
    m_hideWork.cancel();
    m_hideWork = queue().after(hideAfter, this, [this] { hide(); });
    if (m_from != m_to && m_session) {
        m_pending = CallRules::tail(text, translatedWords);
        pump(final);
        return;
    }
    setLine(CallRules::tail(text, shownWords));
}

void Subtitles::pump(bool force)
{
    if (!m_session || m_busy || !m_pending)
        return;
    if (!force) {
        // timers count whole milliseconds: a rest shorter than half of one is no wait
        const double wait = every - (now() - m_lastAt);
        if (wait > 0.0005) {
            m_retry.cancel();
            m_retry = queue().after(wait, this, [this] { pump(false); });
            return;
        }
    }
    const QString text = *std::exchange(m_pending, std::nullopt);
    m_busy = true;
    m_lastAt = now();
    m_services.translator->translate(text, m_from, m_to, this,
                                     [this](const std::optional<QString>& translated) {
                                         // an error keeps the line as it was
                                         if (translated)
                                             setLine(*translated);
                                         m_busy = false;
                                         if (m_pending)
                                             pump(false);
                                     });
}

void Subtitles::end()
{
    ++m_call;
    m_hideWork.cancel();
    m_retry.cancel();
    m_pending.reset();
    m_session = false;
    setLine({});
    hide();
}
