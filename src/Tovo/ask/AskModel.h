#pragma once

#include "Tovo/ask/AskRules.h"
#include "Tovo/assist/Grab.h"
#include "Tovo/assist/ProposalModel.h"
#include "Tovo/assist/TovoPost.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class Talk;
class TovoHub;

// What the ask bar shows and sends: the question, the selected text offered
// as context, where the question stands, the answer and its proposal, the
// step-up code, and the conversation kept in memory only.
class AskModel : public QObject
{
    Q_OBJECT
public:
    using Mode = AskRules::Mode;

    struct Phase
    {
        enum class Kind { idle, asking, answered, failed };
        Kind kind = Kind::idle;
        QString text; // failed: the sentence for the user

        static Phase idle() { return {}; }
        static Phase asking() { return {Kind::asking}; }
        static Phase answered() { return {Kind::answered}; }
        static Phase failed(const QString& text) { return {Kind::failed, text}; }
        bool operator==(const Phase&) const = default;
    };

    struct Services
    {
        TovoHub* hub = nullptr;                 // none: the shared hub
        std::function<QStringList()> languages; // empty: the desktop's (QLocale::uiLanguages)
        Talk* talk = nullptr;                   // none: the shared voice
    };

    static inline const QString kNoAsk = QStringLiteral(
        "The assistant isn't available to this account on the server (or the server is older)");

    explicit AskModel(Services services, QObject* parent = nullptr);
    ~AskModel() override;

    Mode mode() const { return m_mode; }
    const QString& question() const { return m_question; }
    const std::optional<QString>& context() const { return m_context; }
    bool useContext() const { return m_useContext; }
    const Phase& phase() const { return m_phase; }
    const QString& answer() const { return m_answer; }
    bool cut() const { return m_cut; }
    bool contextIgnored() const { return m_contextIgnored; }
    ProposalModel* proposal() const { return m_proposal; }
    const QString& voiceLocale() const { return m_voiceLocale; }
    bool talk() const { return m_talk; }
    bool spoken() const { return m_spoken; }
    bool showText() const { return m_showText; }
    bool needCode() const { return m_needCode; }
    const QString& code() const { return m_code; }
    const std::optional<QString>& codeError() const { return m_codeError; }
    bool codeBusy() const { return m_codeBusy; }
    const std::optional<QString>& waiting() const { return m_waiting; }
    const std::optional<Grab::Target>& target() const { return m_target; }
    const AskRules::History& history() const { return m_history; }

    void setMode(Mode mode);
    void setQuestion(const QString& question);
    void setContext(const std::optional<QString>& context);
    void setUseContext(bool use);
    void setPhase(const Phase& phase);
    void setAnswer(const QString& answer);
    // Takes `proposal` (none clears); the one before it is dropped.
    void setProposal(ProposalModel* proposal);
    void setVoiceLocale(const QString& locale);
    void setTalk(bool talk);
    void setShowText(bool show);
    void setCode(const QString& code);
    void setTarget(const std::optional<Grab::Target>& target) { m_target = target; }

    // Sends the trimmed question; the outcome lands in the fields, then
    // onLayout runs.
    void send();
    // Submits the step-up code; accepted, the waiting question goes again.
    void confirmCode();
    void forgetCode();

    // The body a question would carry now (also what send() posts).
    AskRules::Json body(const QString& question) const;

    // The voice talk that drives the model in talk mode.
    Talk& voice() const;

    // After every outcome of a post: the bar's frame follows the fields.
    std::function<void()> onLayout;

signals:
    void modeChanged();
    void questionChanged();
    void contextChanged();
    void useContextChanged();
    void phaseChanged();
    void answerChanged();
    void cutChanged();
    void contextIgnoredChanged();
    void proposalChanged();
    void voiceLocaleChanged();
    void talkChanged();
    void spokenChanged();
    void showTextChanged();
    void needCodeChanged();
    void codeChanged();
    void codeErrorChanged();
    void codeBusyChanged();
    void waitingChanged();
    void changed();

private:
    TovoHub& hub() const;
    std::optional<QString> keptContext() const;
    void land(const TovoPost::Out& out, const QString& question, bool sentContext);
    void laidOut();
    template <class T> void store(T& field, const T& value, void (AskModel::*signal)());

    Services m_services;
    Mode m_mode = Mode::ask;
    QString m_question;
    std::optional<QString> m_context;
    bool m_useContext = true;
    Phase m_phase;
    QString m_answer;
    bool m_cut = false;
    bool m_contextIgnored = false;
    QPointer<ProposalModel> m_proposal; // a child of the model
    QString m_voiceLocale = QStringLiteral("fr-FR");
    bool m_talk = false;
    bool m_spoken = false;
    bool m_showText = false;
    bool m_needCode = false;
    QString m_code;
    std::optional<QString> m_codeError;
    bool m_codeBusy = false;
    std::optional<QString> m_waiting;
    std::optional<Grab::Target> m_target;
    AskRules::History m_history;
};
