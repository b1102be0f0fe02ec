#include "Tovo/lens/TovoLens.h"

#include "Tovo/connection/KeshClient.h"
#include "Tovo/connection/TovoHub.h"
#include "Tovo/lens/LensPresenter.h"
#include "Tovo/lens/LensRecognizer.h"

#include <QCoreApplication>
#include <QPromise>

namespace {

const QString kNothingRead = QStringLiteral("Nothing selected or copied");
// Linux never refuses the clipboard; the text stays for a source that can.
const QString kDenied =
    QStringLiteral("Clipboard reading is denied for Ombry (the desktop's settings)");
const QString kNothingFound =
    QStringLiteral("Nothing to look up — select a dov, a receipt, a phone number or a name");
const QString kOlderServer = QStringLiteral("Server not updated yet");
const QString kSignedOut = QStringLiteral("TOVO · signed out — sign in");
const QString kStepUp = QStringLiteral("Needs your six-digit code — open TOVO…");
const QString kNoAnswer = QStringLiteral("No answer");
const QString kWho = QStringLiteral("who");
constexpr double kLookTimeout = 8; // seconds

} // namespace

TovoLens& TovoLens::shared()
{
    static TovoLens* lens = new TovoLens(TovoHub::shared(), std::make_unique<SystemLensSource>(),
                                         QCoreApplication::instance());
    return *lens;
}

TovoLens::TovoLens(TovoHub& hub, std::unique_ptr<LensSource> source, QObject* parent)
    : QObject(parent)
    , m_hub(hub)
    , m_source(std::move(source))
{}

TovoLens::~TovoLens() = default;

void TovoLens::setPhase(const Phase& phase)
{
    if (m_phase == phase)
        return;
    m_phase = phase;
    emit phaseChanged();
}

void TovoLens::trigger()
{
    const LensRead read = m_source->read();
    if (const auto* error = std::get_if<LensReadError>(&read)) {
        setPhase(Note{*error == LensReadError::denied ? kDenied : kNothingRead});
        if (onPeek)
            onPeek();
        return;
    }
    const QString text = std::get<QString>(read);
    QMetaObject::invokeMethod(
        this, [this, text] { look(text); }, Qt::QueuedConnection);
}

QFuture<void> TovoLens::look(const QString& text)
{
    auto run = std::make_shared<QPromise<void>>();
    run->start();
    QFuture<void> future = run->future();
    const std::optional<LensQuery> query = LensRecognizer::recognize(text);
    if (!query) {
        conclude(Note{kNothingFound}, run);
        return future;
    }
    if (m_hub.status().kind == TovoStatus::Kind::signedIn) {
        ask(*query, run);
        return future;
    }
    m_hub.refresh().then(this, [this, run, q = *query] { ask(q, run); });
    return future;
}

void TovoLens::ask(const LensQuery& query, const std::shared_ptr<QPromise<void>>& run)
{
    const TovoStatus status = m_hub.status();
    if (status.kind != TovoStatus::Kind::signedIn || !m_hub.session()) {
        const bool out = status.kind == TovoStatus::Kind::signedOut;
        return conclude(Note{out ? kSignedOut : status.sentence()}, run);
    }
    if (!m_hub.features().contains(kWho))
        return conclude(Note{kOlderServer}, run);
    setPhase(Looking{query});
    const QString path = KeshClient::whoPath(query.q, LensQuery::toRaw(query.kind));
    m_hub.client()
        .fetch<WhoDTO>(path, m_hub.session()->token, std::nullopt, kLookTimeout)
        .then(this, [this, run, query](const TovoFetch<WhoDTO>& outcome) {
            if (const auto* ok = std::get_if<TovoFetched<WhoDTO>>(&outcome))
                return conclude(Answer{query, ok->record}, run);
            if (std::holds_alternative<TovoNotModified>(outcome))
                return conclude(Note{kNoAnswer}, run);
            const TovoFail& fail = std::get<TovoFail>(outcome);
            switch (fail.kind) {
            case TovoFail::Kind::signedOut:
                // the server's own text is not shown: the hub's sentence says what happened
                m_hub.dropSession();
                return conclude(Note{m_hub.status().sentence()}, run);
            case TovoFail::Kind::refused:
                return conclude(Note{fail.text}, run);
            case TovoFail::Kind::unreachable:
                return conclude(Note{fail.why.sentence()}, run);
            case TovoFail::Kind::olderServer:
                return conclude(Note{kOlderServer}, run);
            case TovoFail::Kind::stepUp:
                return conclude(Note{kStepUp}, run);
            }
        });
}

void TovoLens::conclude(const Phase& phase, const std::shared_ptr<QPromise<void>>& run)
{
    setPhase(phase);
    if (onPeek)
        onPeek();
    run->finish();
}

std::optional<QString> TovoLens::peekLine(bool veiled) const
{
    if (const auto* looking = std::get_if<Looking>(&m_phase))
        return QStringLiteral("Looking up ") + LensPresenter::shown(looking->query, veiled) +
               QStringLiteral("…");
    if (const auto* answer = std::get_if<Answer>(&m_phase))
        return LensPresenter::peek(answer->dto, answer->query, veiled);
    if (const auto* note = std::get_if<Note>(&m_phase))
        return note->text;
    return std::nullopt;
}
