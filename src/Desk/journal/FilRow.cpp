#include "Desk/journal/FilRow.h"

#include "base/Json.h"

#include <QUuid>

#include <cmath>

namespace {

using json = nlohmann::ordered_json;

const QDateTime kReference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);

std::string str(const QString& s)
{
    return s.toStdString();
}

} // namespace

QString FilRow::newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

double FilRow::toReference(const QDateTime& t)
{
    return double(kReference.msecsTo(t)) / 1000.0;
}

QDateTime FilRow::fromReference(double seconds)
{
    return kReference.addMSecs(qint64(std::llround(seconds * 1000.0)));
}

QByteArray FilRow::encode(const QList<FilRow>& rows)
{
    json array = json::array();
    for (const FilRow& r : rows) {
        json o = {{"id", str(r.id)},       {"t", toReference(r.t)}, {"kind", str(r.kind)},
                  {"title", str(r.title)}, {"line", str(r.line)},   {"symbol", str(r.symbol)}};
        if (r.ref)
            o["ref"] = str(*r.ref);
        array.push_back(std::move(o));
    }
    const std::string text = array.dump();
    return QByteArray(text.data(), qsizetype(text.size()));
}

std::optional<QList<FilRow>> FilRow::decode(const QByteArray& bytes)
{
    const json array = json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
    if (!array.is_array())
        return std::nullopt;
    QList<FilRow> rows;
    const auto text = [](const json& o, const char* key) -> std::optional<QString> {
        const auto it = o.find(key);
        if (it == o.end() || !it->is_string())
            return std::nullopt;
        return QString::fromStdString(it->get<std::string>());
    };
    for (const json& o : array) {
        if (!o.is_object())
            return std::nullopt;
        const auto t = o.find("t");
        const auto id = text(o, "id");
        const auto kind = text(o, "kind");
        const auto title = text(o, "title");
        const auto line = text(o, "line");
        const auto symbol = text(o, "symbol");
        // a date beyond any calendar is no date
        if (t == o.end() || !t->is_number() || std::abs(t->get<double>()) > 1e11 || !id || !kind ||
            !title || !line || !symbol)
            return std::nullopt;
        std::optional<QString> ref;
        if (const auto r = o.find("ref"); r != o.end() && !r->is_null()) {
            if (!r->is_string())
                return std::nullopt;
            ref = QString::fromStdString(r->get<std::string>());
        }
        rows.append({*id, fromReference(t->get<double>()), *kind, *title, *line, *symbol, ref});
    }
    return rows;
}
