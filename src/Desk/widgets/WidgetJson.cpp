#include "Desk/widgets/WidgetJson.h"

#include "base/JsonParse.h"

#include <QTimeZone>

#include <cmath>

namespace WidgetJson {
namespace {

using Json = nlohmann::ordered_json;

constexpr qint64 kEpoch2001Ms = 978'307'200'000; // 2001-01-01 00:00:00 UTC since 1970

double seconds(const QDateTime& date)
{
    return double(date.toMSecsSinceEpoch() - kEpoch2001Ms) / 1000;
}

std::optional<QDateTime> dateFrom(const Json& value)
{
    if (!value.is_number())
        return std::nullopt;
    const double s = value.get<double>();
    if (!std::isfinite(s) || std::abs(s) > 1e12)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(std::llround(s * 1000) + kEpoch2001Ms, QTimeZone::utc());
}

std::optional<QDateTime> dateOf(const Json& object, const char* key)
{
    const auto it = object.find(key);
    return it == object.end() ? std::nullopt : dateFrom(*it);
}

std::optional<QString> stringOf(const Json& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

// An optional field: absent or null is no value, anything else must read.
template <typename T, typename Read>
bool readOptional(const Json& object, const char* key, Read read, std::optional<T>& out)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return true;
    out = read(*it);
    return out.has_value();
}

std::optional<double> numberFrom(const Json& value)
{
    if (!value.is_number() || !std::isfinite(value.get<double>()))
        return std::nullopt;
    return value.get<double>();
}

std::optional<DeskTimer> timerOf(const Json& j)
{
    if (!j.is_object())
        return std::nullopt;
    const std::optional<QString> id = stringOf(j, "id");
    const std::optional<QString> label = stringOf(j, "label");
    const std::optional<QDateTime> start = dateOf(j, "start");
    const std::optional<QDateTime> end = dateOf(j, "end");
    std::optional<double> left;
    if (!id || !label || !start || !end || !readOptional(j, "pausedLeft", numberFrom, left))
        return std::nullopt;
    return DeskTimer{*id, *label, *start, *end, left};
}

std::optional<DeskTodo> todoOf(const Json& j)
{
    if (!j.is_object())
        return std::nullopt;
    const std::optional<QString> id = stringOf(j, "id");
    const std::optional<QString> text = stringOf(j, "text");
    const auto done = j.find("done");
    const std::optional<QDateTime> at = dateOf(j, "at");
    std::optional<QDateTime> doneAt;
    if (!id || !text || done == j.end() || !done->is_boolean() || !at ||
        !readOptional(j, "doneAt", dateFrom, doneAt))
        return std::nullopt;
    return DeskTodo{*id, *text, done->get<bool>(), *at, doneAt};
}

template <typename T, typename Read>
std::optional<QList<T>> listOf(const QByteArray& json, Read read)
{
    const std::optional<Json> j = JsonParse::parse(json);
    if (!j || !j->is_array())
        return std::nullopt;
    QList<T> out;
    for (const Json& item : *j) {
        std::optional<T> one = read(item);
        if (!one)
            return std::nullopt;
        out.append(std::move(*one));
    }
    return out;
}

QByteArray dump(const Json& j)
{
    return QByteArray::fromStdString(j.dump());
}

} // namespace

QByteArray encode(const QList<DeskTimer>& timers)
{
    Json out = Json::array();
    for (const DeskTimer& t : timers) {
        Json j = {{"id", t.id.toStdString()},
                  {"label", t.label.toStdString()},
                  {"start", seconds(t.start)},
                  {"end", seconds(t.end)}};
        if (t.pausedLeft)
            j["pausedLeft"] = *t.pausedLeft;
        out.push_back(std::move(j));
    }
    return dump(out);
}

QByteArray encode(const QList<DeskTodo>& todos)
{
    Json out = Json::array();
    for (const DeskTodo& t : todos) {
        Json j = {{"id", t.id.toStdString()},
                  {"text", t.text.toStdString()},
                  {"done", t.done},
                  {"at", seconds(t.at)}};
        if (t.doneAt)
            j["doneAt"] = seconds(*t.doneAt);
        out.push_back(std::move(j));
    }
    return dump(out);
}

std::optional<QList<DeskTimer>> timers(const QByteArray& json)
{
    return listOf<DeskTimer>(json, timerOf);
}

std::optional<QList<DeskTodo>> todos(const QByteArray& json)
{
    return listOf<DeskTodo>(json, todoOf);
}

} // namespace WidgetJson
