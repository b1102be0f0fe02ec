#pragma once

#include "Tovo/assist/PickOption.h"
#include "Tovo/assist/ProposalRules.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <nlohmann/json_fwd.hpp>
#include <optional>

class TovoHub;

// A record the assistant offers to write (or a page it offers to open), as the
// card edits it, and the write on the server's apply route with its answer.
class ProposalModel : public QObject
{
    Q_OBJECT
public:
    using Fields = ProposalRules::Fields;

    // Where the writing stands.
    struct Phase
    {
        enum class Kind { written, failed, idle, writing, needCode, pending };
        Kind kind = Kind::idle;
        QString text; // written and failed only

        static Phase written(const QString& text) { return {Kind::written, text}; }
        static Phase failed(const QString& text) { return {Kind::failed, text}; }
        static Phase idle() { return {Kind::idle}; }
        static Phase writing() { return {Kind::writing}; }
        static Phase needCode() { return {Kind::needCode}; }
        static Phase pending() { return {Kind::pending}; }
        bool operator==(const Phase&) const = default;
    };

    // `proposal`: the ask answer's "proposal" object; every key optional, a
    // key of the wrong type read as absent. Writes go through `hub`, the
    // shared one when none is given.
    ProposalModel(const nlohmann::ordered_json& proposal, bool fromScreen, TovoHub* hub = nullptr,
                  QObject* parent = nullptr);

    const QString& verb() const { return m_verb; }
    const std::optional<QString>& recordId() const { return m_recordId; }
    const Fields& fields() const { return m_fields; }
    const PickOptions& projects() const { return m_projects; }
    const PickOptions& clients() const { return m_clients; }
    const PickOptions& scopes() const { return m_scopes; }
    const PickOptions& units() const { return m_units; }
    const QString& serverScope() const { return m_serverScope; }
    const PickOptions& serverSubs() const { return m_serverSubs; }
    const QStringList& warnings() const { return m_warnings; }
    const QMap<QString, QString>& provenance() const { return m_provenance; }
    bool refused() const { return m_refused; }
    const std::optional<QString>& openLink() const { return m_openLink; }
    const std::optional<QString>& remindClient() const { return m_remindClient; }
    bool fromScreen() const { return m_fromScreen; }
    const Phase& phase() const { return m_phase; }
    const QString& code() const { return m_code; }

    bool canWrite() const;
    // The sub-categories on offer now: the server's while its cost code stands.
    PickOptions subs() const;

    void setFields(const Fields& fields);
    // One key changed in place: always told.
    void setField(const QString& key, const QString& value);
    void setPhase(const Phase& phase);
    void setCode(const QString& code);

    // Sends the record unless it cannot be written; the answer lands in phase.
    void write();

    // The hub its writes and step-up codes go through.
    TovoHub& hub() const;

signals:
    void fieldsChanged();
    void phaseChanged();
    void codeChanged();
    void changed();

private:
    QPointer<TovoHub> m_hub; // none: the shared hub
    QString m_verb;
    std::optional<QString> m_recordId;
    Fields m_fields;
    PickOptions m_projects;
    PickOptions m_clients;
    PickOptions m_scopes;
    PickOptions m_units;
    QString m_serverScope;
    PickOptions m_serverSubs;
    QStringList m_warnings;
    QMap<QString, QString> m_provenance; // "blanked": not in what the user said
    bool m_refused = false;
    std::optional<QString> m_openLink;
    std::optional<QString> m_remindClient;
    bool m_fromScreen = false;
    Phase m_phase;
    QString m_code;
};
