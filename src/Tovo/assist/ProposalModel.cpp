#include "Tovo/assist/ProposalModel.h"

#include "Tovo/assist/TovoPost.h"
#include "Tovo/connection/KeshRoutes.h"
#include "Tovo/connection/TovoHub.h"

#include <charconv>
#include <string>

namespace {

using Json = nlohmann::ordered_json;

const Json& member(const Json& object, const char* key)
{
    static const Json none;
    if (!object.is_object())
        return none;
    const auto found = object.find(key);
    return found == object.end() ? none : *found;
}

std::optional<QString> text(const Json& object, const char* key)
{
    const Json& value = member(object, key);
    if (!value.is_string())
        return std::nullopt;
    return QString::fromStdString(value.get<std::string>());
}

// The shortest decimal text of a JSON number: 12 -> "12", 0.5 -> "0.5".
std::optional<QString> numberText(const Json& value)
{
    if (value.is_number_unsigned())
        return QString::number(value.get<quint64>());
    if (value.is_number_integer())
        return QString::number(value.get<qint64>());
    if (!value.is_number_float())
        return std::nullopt;
    char buffer[32];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value.get<double>());
    if (error != std::errc())
        return std::nullopt;
    return QString::fromLatin1(buffer, end - buffer);
}

// A choice list: an element keeps its place only with an id (text or number).
PickOptions options(const Json& choices, const char* list, const char* idKey)
{
    PickOptions out;
    const Json& items = member(choices, list);
    if (!items.is_array())
        return out;
    for (const Json& item : items) {
        if (!item.is_object())
            return {}; // not an array of objects: no list at all
    }
    for (const Json& item : items) {
        const Json& idValue = member(item, idKey);
        std::optional<QString> id = idValue.is_string()
                                        ? QString::fromStdString(idValue.get<std::string>())
                                        : numberText(idValue);
        if (!id)
            continue;
        out.append({*id, text(item, "name").value_or(QString())});
    }
    return out;
}

ProposalModel::Fields fieldsOf(const Json& object)
{
    ProposalModel::Fields out;
    if (!object.is_object())
        return out;
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QString key = QString::fromStdString(it.key());
        const Json& value = it.value();
        if (value.is_string())
            out.insert(key, QString::fromStdString(value.get<std::string>()));
        else if (value.is_boolean())
            out.insert(key, value.get<bool>() ? QStringLiteral("1") : QStringLiteral("0"));
        else if (std::optional<QString> number = numberText(value))
            out.insert(key, *number);
    }
    return out;
}

bool flag(const Json& object, const char* key)
{
    const Json& value = member(object, key);
    return value.is_boolean() && value.get<bool>();
}

} // namespace

ProposalModel::ProposalModel(const Json& proposal, bool fromScreen, TovoHub* hub, QObject* parent)
    : QObject(parent)
    , m_hub(hub)
    , m_verb(text(proposal, "verb").value_or(QString()))
    , m_recordId(text(proposal, "recordId"))
    , m_fields(fieldsOf(member(proposal, "fields")))
    , m_refused(flag(proposal, "refused"))
    , m_openLink(text(proposal, "open"))
    , m_remindClient(text(member(proposal, "remind"), "clientId"))
    , m_fromScreen(fromScreen)
{
    const Json& choices = member(proposal, "choices");
    m_projects = options(choices, "projects", "id");
    m_clients = options(choices, "clients", "id");
    m_scopes = options(choices, "scopes", "code");
    m_units = options(choices, "units", "id");
    m_serverSubs = options(choices, "subs", "id");
    m_serverScope = m_fields.value(QStringLiteral("scope"));
    const Json& warnings = member(proposal, "warnings");
    if (warnings.is_array()) {
        for (const Json& line : warnings) {
            if (line.is_string())
                m_warnings << QString::fromStdString(line.get<std::string>());
        }
    }
    const Json& provenance = member(proposal, "provenance");
    if (provenance.is_object()) {
        for (auto it = provenance.begin(); it != provenance.end(); ++it) {
            if (it.value().is_string())
                m_provenance.insert(QString::fromStdString(it.key()),
                                    QString::fromStdString(it.value().get<std::string>()));
        }
    }
}

bool ProposalModel::canWrite() const
{
    return !ProposalRules::order(m_verb).isEmpty() && !m_refused &&
           ProposalRules::missing(m_verb, m_fields).isEmpty() &&
           m_phase.kind != Phase::Kind::writing;
}

PickOptions ProposalModel::subs() const
{
    return m_fields.value(QStringLiteral("scope")) == m_serverScope ? m_serverSubs : PickOptions{};
}

void ProposalModel::setFields(const Fields& fields)
{
    if (m_fields == fields)
        return;
    m_fields = fields;
    emit fieldsChanged();
    emit changed();
}

void ProposalModel::setField(const QString& key, const QString& value)
{
    m_fields.insert(key, value);
    emit fieldsChanged();
    emit changed();
}

void ProposalModel::setPhase(const Phase& phase)
{
    if (m_phase == phase)
        return;
    m_phase = phase;
    emit phaseChanged();
    emit changed();
}

void ProposalModel::setCode(const QString& code)
{
    if (m_code == code)
        return;
    m_code = code;
    emit codeChanged();
    emit changed();
}

TovoHub& ProposalModel::hub() const
{
    return m_hub ? *m_hub : TovoHub::shared();
}

void ProposalModel::write()
{
    if (!canWrite())
        return;
    setPhase(Phase::writing());
    Json body = {{"verb", m_verb.toStdString()}, {"fields", ProposalRules::fields(m_fields)}};
    if (m_recordId)
        body["recordId"] = m_recordId->toStdString();
    TovoPost::json(hub(), QString::fromLatin1(KeshRoutes::proposeApply), body,
                   KeshRoutes::writeTimeout)
        .then(this, [this](const TovoPost::Out& out) {
            if (const auto* failed = std::get_if<TovoPost::Failed>(&out))
                return setPhase(Phase::failed(failed->text));
            if (std::holds_alternative<TovoPost::StepUp>(out))
                return setPhase(Phase::needCode());
            const auto& answer = std::get<TovoPost::Object>(out);
            // tried from the top: a 202 waits even when it says "already"
            if (answer.status == 202 || flag(answer.object, "pending"))
                return setPhase(Phase::pending());
            if (flag(answer.object, "already"))
                return setPhase(Phase::written(QStringLiteral("Already in TOVO")));
            setPhase(Phase::written(QStringLiteral("Written")));
        });
}
