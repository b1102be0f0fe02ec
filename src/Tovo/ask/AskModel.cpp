#include "Tovo/ask/AskModel.h"

#include "Tovo/assist/ProposalModel.h"
#include "Tovo/connection/KeshRoutes.h"
#include "Tovo/connection/TovoHub.h"
#include "Tovo/talk/Talk.h"
#include "base/Log.h"

#include <QLocale>

namespace {

using Json = AskRules::Json;

std::optional<bool> boolean(const Json& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_boolean())
        return std::nullopt;
    return it->get<bool>();
}

QString text(const Json& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return {};
    return QString::fromStdString(it->get<std::string>());
}

} // namespace

AskModel::AskModel(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{}

AskModel::~AskModel() = default;

template <class T> void AskModel::store(T& field, const T& value, void (AskModel::*signal)())
{
    if (field == value)
        return;
    field = value;
    emit(this->*signal)();
    emit changed();
}

void AskModel::setMode(Mode mode)
{
    store(m_mode, mode, &AskModel::modeChanged);
}
void AskModel::setQuestion(const QString& q)
{
    store(m_question, q, &AskModel::questionChanged);
}
void AskModel::setContext(const std::optional<QString>& context)
{
    store(m_context, context, &AskModel::contextChanged);
}
void AskModel::setUseContext(bool use)
{
    store(m_useContext, use, &AskModel::useContextChanged);
}
void AskModel::setPhase(const Phase& phase)
{
    store(m_phase, phase, &AskModel::phaseChanged);
}
void AskModel::setAnswer(const QString& answer)
{
    store(m_answer, answer, &AskModel::answerChanged);
}
void AskModel::setVoiceLocale(const QString& locale)
{
    store(m_voiceLocale, locale, &AskModel::voiceLocaleChanged);
}
void AskModel::setTalk(bool talk)
{
    store(m_talk, talk, &AskModel::talkChanged);
}
void AskModel::setShowText(bool show)
{
    store(m_showText, show, &AskModel::showTextChanged);
}
void AskModel::setCode(const QString& code)
{
    store(m_code, code, &AskModel::codeChanged);
}

void AskModel::setProposal(ProposalModel* proposal)
{
    if (m_proposal == proposal)
        return;
    if (m_proposal)
        m_proposal->deleteLater();
    m_proposal = proposal;
    if (proposal)
        proposal->setParent(this);
    emit proposalChanged();
    emit changed();
}

Talk& AskModel::voice() const
{
    return m_services.talk ? *m_services.talk : Talk::shared();
}

TovoHub& AskModel::hub() const
{
    return m_services.hub ? *m_services.hub : TovoHub::shared();
}

std::optional<QString> AskModel::keptContext() const
{
    if (!m_useContext || !m_context || m_context->isEmpty())
        return std::nullopt;
    return m_context;
}

Json AskModel::body(const QString& question) const
{
    const QStringList languages =
        m_services.languages ? m_services.languages() : QLocale::system().uiLanguages();
    return AskRules::body({.question = question,
                           .history = m_history,
                           .language = AskRules::language(languages),
                           .mode = m_mode,
                           .context = keptContext(),
                           .voice = m_talk && voice().wantsVoice()});
}

void AskModel::send()
{
    const QString question = m_question.trimmed();
    if (question.isEmpty() || m_phase.kind == Phase::Kind::asking)
        return;
    Talk& talk = voice();
    if (m_talk)
        talk.sending();
    TovoHub& server = hub();
    const bool signedIn = server.session().has_value();
    if (!signedIn || !server.features().contains(QStringLiteral("ask"))) {
        setPhase(Phase::failed(signedIn ? kNoAsk : TovoPost::kSignedOut));
        if (m_talk)
            talk.answered();
        return;
    }
    setPhase(Phase::asking());
    setProposal(nullptr);
    setShowText(false);
    const bool sentContext = keptContext().has_value();
    TovoPost::json(server, QString::fromLatin1(KeshRoutes::ask), body(question),
                   KeshRoutes::askTimeout)
        .then(this, [this, question, sentContext](const TovoPost::Out& out) {
            land(out, question, sentContext);
        });
}

void AskModel::land(const TovoPost::Out& out, const QString& question, bool sentContext)
{
    if (const auto* object = std::get_if<TovoPost::Object>(&out)) {
        static const Json none = Json::object();
        const Json& o = object->object.is_object() ? object->object : none;
        const QString answer = text(o, "reponse");
        setAnswer(answer);
        store(m_cut, boolean(o, "cut").value_or(false), &AskModel::cutChanged);
        store(m_spoken, boolean(o, "spoken").value_or(false), &AskModel::spokenChanged);
        const bool ignored = sentContext && !boolean(o, "contexteEchoed").value_or(false);
        store(m_contextIgnored, ignored, &AskModel::contextIgnoredChanged);
        const auto proposal = o.find("proposal");
        if (proposal != o.end() && proposal->is_object())
            setProposal(new ProposalModel(*proposal, boolean(o, "fromContexte").value_or(false),
                                          m_services.hub));
        else
            setProposal(nullptr);
        m_history.push_back({QStringLiteral("user"), question});
        m_history.push_back({QStringLiteral("assistant"), answer});
        m_history = AskRules::trimmed(m_history);
        setQuestion(QString());
        store(m_needCode, false, &AskModel::needCodeChanged);
        store(m_waiting, std::optional<QString>(), &AskModel::waitingChanged);
        setPhase(Phase::answered());
    } else if (const auto* failed = std::get_if<TovoPost::Failed>(&out)) {
        setPhase(Phase::failed(failed->text));
    } else {
        store(m_waiting, std::optional<QString>(question), &AskModel::waitingChanged);
        setQuestion(QString());
        store(m_needCode, true, &AskModel::needCodeChanged);
        setCode(QString());
        store(m_codeError, std::optional<QString>(), &AskModel::codeErrorChanged);
        setPhase(Phase::idle());
    }
    if (Log::on()) {
        // the answer's words stay out of the log, as the question's do
        QString logged = TovoPost::logged(out);
        if (std::holds_alternative<TovoPost::Object>(out))
            logged += QStringLiteral(" · %1 characters").arg(AskRules::length(m_answer)) +
                      (m_proposal ? QStringLiteral(" · proposal") : QString());
        Log::line("[ask]", logged);
    }
    laidOut();
    if (m_talk)
        voice().answered();
}

void AskModel::laidOut()
{
    if (onLayout)
        onLayout();
}

void AskModel::confirmCode()
{
    if (!m_needCode || m_codeBusy)
        return;
    store(m_codeBusy, true, &AskModel::codeBusyChanged);
    TovoPost::stepUp(hub(), m_code).then(this, [this](const std::optional<QString>& refusal) {
        store(m_codeBusy, false, &AskModel::codeBusyChanged);
        setCode(QString());
        if (refusal) {
            store(m_codeError, refusal, &AskModel::codeErrorChanged);
            laidOut();
            return;
        }
        store(m_needCode, false, &AskModel::needCodeChanged);
        store(m_codeError, std::optional<QString>(), &AskModel::codeErrorChanged);
        if (m_waiting) {
            setQuestion(*m_waiting);
            store(m_waiting, std::optional<QString>(), &AskModel::waitingChanged);
        }
        send();
    });
}

void AskModel::forgetCode()
{
    store(m_needCode, false, &AskModel::needCodeChanged);
    setCode(QString());
    store(m_codeError, std::optional<QString>(), &AskModel::codeErrorChanged);
    store(m_codeBusy, false, &AskModel::codeBusyChanged);
    store(m_waiting, std::optional<QString>(), &AskModel::waitingChanged);
}
