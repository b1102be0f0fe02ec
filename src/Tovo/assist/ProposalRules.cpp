#include "Tovo/assist/ProposalRules.h"

#include "base/Json.h"

#include <charconv>
#include <cmath>
#include <string>

namespace ProposalRules {

namespace {

struct Verb
{
    const char* verb;
    QStringList order;
    QStringList required;
    const char* title;
};

const QList<Verb>& verbs()
{
    static const QList<Verb> table = {
        {"client", {"name", "phone", "email", "notes"}, {"name"}, "New buyer"},
        {"task", {"title", "due", "projectId", "clientId", "notes"}, {"title"}, "New task"},
        {"unit",
         {"projectId", "ref", "floor", "type", "area", "price"},
         {"projectId", "ref"},
         "New unit"},
        {"expense",
         {"projectId", "scope", "sub", "amount", "date", "payee", "note"},
         {"projectId", "scope", "amount"},
         "New expense"},
        {"lead",
         {"name", "phone", "email", "projectId", "source", "message"},
         {"name"},
         "New lead"},
        {"open", {}, {}, "Open in TOVO"},
        {"remind", {}, {}, "Remind a buyer"},
    };
    return table;
}

const Verb* find(const QString& verb)
{
    for (const Verb& v : verbs()) {
        if (verb == QLatin1String(v.verb))
            return &v;
    }
    return nullptr;
}

bool blankChar(QChar c)
{
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

QString value(const Fields& fields, const char* key)
{
    return fields.value(QString::fromLatin1(key));
}

} // namespace

QStringList order(const QString& verb)
{
    const Verb* v = find(verb);
    return v ? v->order : QStringList{};
}

QStringList required(const QString& verb)
{
    const Verb* v = find(verb);
    return v ? v->required : QStringList{};
}

QStringList numeric()
{
    return {QStringLiteral("amount"), QStringLiteral("price"), QStringLiteral("area"),
            QStringLiteral("floor")};
}

QString trimmed(const QString& value)
{
    qsizetype start = 0;
    qsizetype end = value.size();
    while (start < end && blankChar(value[start]))
        ++start;
    while (end > start && blankChar(value[end - 1]))
        --end;
    return value.mid(start, end - start);
}

bool blank(const QString& value)
{
    return trimmed(value).isEmpty();
}

std::optional<double> decimal(const QString& text)
{
    const std::string s = text.toStdString();
    if (s.empty())
        return std::nullopt;
    double number = 0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), number);
    if (error != std::errc() || end != s.data() + s.size() || !std::isfinite(number))
        return std::nullopt;
    return number;
}

QStringList missing(const QString& verb, const Fields& fields)
{
    if (verb == QLatin1String("lead")) {
        if (!blank(value(fields, "name")) || !blank(value(fields, "phone")))
            return {};
        return {QStringLiteral("name")};
    }
    QStringList out;
    for (const QString& key : required(verb)) {
        if (blank(fields.value(key)))
            out << key;
    }
    if (verb == QLatin1String("expense") && !blank(value(fields, "amount"))) {
        const std::optional<double> amount = decimal(value(fields, "amount"));
        if (!amount || *amount <= 0)
            out << QStringLiteral("amount");
    }
    return out;
}

nlohmann::ordered_json fields(const Fields& fields)
{
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    const QStringList numbers = numeric();
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        const QString text = trimmed(it.value());
        if (text.isEmpty())
            continue;
        const std::string key = it.key().toStdString();
        if (!numbers.contains(it.key())) {
            out[key] = text.toStdString();
            continue;
        }
        const std::optional<double> number = decimal(QString(text).remove(QLatin1Char(',')));
        if (!number)
            continue;
        // whole amounts go as integers: 1500, not 1500.0
        if (std::trunc(*number) == *number && std::fabs(*number) < 9e15)
            out[key] = qint64(*number);
        else
            out[key] = *number;
    }
    return out;
}

QString label(const QString& key)
{
    static const QMap<QString, QString> labels = {
        {"projectId", "Project"}, {"clientId", "Buyer"}, {"scope", "Cost code"},
        {"sub", "Sub-category"},  {"due", "Due"},        {"ref", "Reference"},
    };
    if (labels.contains(key))
        return labels.value(key);
    return key.left(1).toUpper() + key.mid(1);
}

QString verbTitle(const QString& verb)
{
    const Verb* v = find(verb);
    return QString::fromUtf8(v ? v->title : "Proposal");
}

Fields setScope(Fields fields, const QString& code)
{
    if (!(fields.contains(QStringLiteral("scope")) &&
          fields.value(QStringLiteral("scope")) == code))
        fields.insert(QStringLiteral("sub"), QString());
    fields.insert(QStringLiteral("scope"), code);
    return fields;
}

} // namespace ProposalRules
