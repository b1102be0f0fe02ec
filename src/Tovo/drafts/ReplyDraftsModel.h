#pragma once

#include "Tovo/assist/Grab.h"
#include "Tovo/assist/TovoPost.h"
#include "Tovo/drafts/ReplyDraft.h"

#include <QFuture>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class TovoHub;

// The reply drafts of one buyer message: what the assistant understood, its
// drafts by language and register, the text being edited and one line of
// feedback. It sends nothing to the buyer: the user copies a draft or has it
// typed into the chat it came from.
class ReplyDraftsModel : public QObject
{
    Q_OBJECT
public:
    struct Phase
    {
        enum class Kind { failed, loading, ready };
        Kind kind = Kind::loading;
        QString text; // failed: the sentence for the user

        static Phase failed(const QString& text) { return {Kind::failed, text}; }
        static Phase loading() { return {}; }
        static Phase ready() { return {Kind::ready}; }
        bool operator==(const Phase&) const = default;
    };

    // Language code → register → draft.
    using Drafts = QMap<QString, QMap<QString, ReplyDraft>>;

    // What an answer of the server holds.
    struct Answer
    {
        std::optional<QString> understood;
        Drafts drafts;
        QStringList discarded; // the reasons of the drafts the server dropped
        bool operator==(const Answer&) const = default;
    };

    struct Services
    {
        TovoHub* hub = nullptr; // none: the shared hub
        // The dominant language of a text; empty: every fingerprint of the system.
        std::function<std::optional<QString>(const QString&)> detect;
        // Posts a request body; empty: the reply-draft route over the hub.
        std::function<QFuture<TovoPost::Out>(const TovoPost::Json&)> post;
        // Types into a target; none when written, else why not. Empty: the inserter.
        std::function<std::optional<QString>(const QString&, const Grab::Target&, bool usable)>
            insert;
        // Puts plain text on the clipboard; empty: the clipboard and the selection.
        std::function<void(const QString&)> copy;
    };

    // clang-format off
    static inline const QString kNoFeature = QStringLiteral("Reply drafts aren't available to this account on the server (or the server is older)");
    static inline const QString kStepUp = QStringLiteral("Needs your six-digit code — open TOVO… to confirm");
    static inline const QString kNoDraft = QStringLiteral("No usable draft came back");
    static inline const QString kCopied = QStringLiteral("Copied — paste it in WhatsApp");
    // clang-format on
    static inline const QString kFeature = QStringLiteral("replyDraft");

    explicit ReplyDraftsModel(Services services, QObject* parent = nullptr);
    ~ReplyDraftsModel() override;

    const Phase& phase() const { return m_phase; }
    const QString& source() const { return m_source; }
    const std::optional<QString>& understood() const { return m_understood; }
    const Drafts& drafts() const { return m_drafts; }
    const QStringList& languages() const { return m_languages; }
    const QString& lang() const { return m_lang; }
    const QString& register_() const { return m_register; }
    const QString& text() const { return m_text; }
    const std::optional<QString>& note() const { return m_note; }
    const QStringList& discarded() const { return m_discarded; }
    const std::optional<Grab::Target>& target() const { return m_target; }
    const std::optional<QString>& waInId() const { return m_waInId; }
    const std::optional<QString>& clientId() const { return m_clientId; }
    // The draft of the chosen language and register.
    std::optional<ReplyDraft> current() const;

    void setSource(const QString& source);
    void setText(const QString& text);
    void setNote(const std::optional<QString>& note);
    void setTarget(const std::optional<Grab::Target>& target) { m_target = target; }
    void setWaInId(const std::optional<QString>& id) { m_waInId = id; }
    void setClientId(const std::optional<QString>& id) { m_clientId = id; }

    // The pickers: the field, then the editor takes that draft and the note goes.
    void chooseLang(const QString& lang);
    void chooseRegister(const QString& register_);

    // Asks the server for the drafts; the answer lands in the fields. An
    // answer that arrives after a newer load began is dropped.
    void load();
    // Types the text into the target; refused, the reason becomes the note.
    void insert();
    // The clipboard takes the text.
    void copy();

    // The request for `source`: its languages, then the message's id or its text.
    static TovoPost::Json body(const QStringList& registers, const QString& source,
                               const std::optional<QString>& waInId,
                               const std::optional<QString>& clientId);
    // An answer object; keys of the wrong type count as absent.
    static Answer read(const TovoPost::Json& object);

    // After a draft was typed in: the panel closes.
    std::function<void()> onInserted;

signals:
    void phaseChanged();
    void sourceChanged();
    void understoodChanged();
    void draftsChanged();
    void languagesChanged();
    void langChanged();
    void registerChanged();
    void textChanged();
    void noteChanged();
    void discardedChanged();
    void changed();

private:
    TovoHub& hub() const;
    void land(const TovoPost::Out& out, const QStringList& registers);
    void takeCurrent();
    template <class T> void store(T& field, const T& value, void (ReplyDraftsModel::*signal)());

    Services m_services;
    Phase m_phase;
    QString m_source;
    std::optional<QString> m_understood;
    Drafts m_drafts;
    QStringList m_languages;
    QString m_lang = QStringLiteral("en");
    QString m_register = QStringLiteral("formal");
    QString m_text;
    std::optional<QString> m_note;
    QStringList m_discarded;
    std::optional<Grab::Target> m_target;
    std::optional<QString> m_waInId;
    std::optional<QString> m_clientId;
    int m_generation = 0; // the latest load; older answers are dropped
};
