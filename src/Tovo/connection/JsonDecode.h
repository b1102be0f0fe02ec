#pragma once

#include "base/Json.h"
#include "base/ServerMoney.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>
#include <type_traits>

// Strict decoding of the server's records: a value of the wrong JSON type is
// never skipped, it fails the whole answer. A record type R provides
// static R read(const Json&); decode<R>() is the only entry point, and the
// Mismatch the readers throw never leaves it.
namespace JsonDecode {

using Json = nlohmann::ordered_json;

struct Mismatch
{
};

// Whole JSON numbers in a signed 64-bit integer (2.0 is whole, 2.5 is not).
std::optional<qint64> wholeNumber(const Json& value);

template <class T> struct IsList : std::false_type
{
};
template <class U> struct IsList<QList<U>> : std::true_type
{
};

template <class T> T read(const Json& value)
{
    if constexpr (std::is_same_v<T, QString>) {
        if (!value.is_string())
            throw Mismatch{};
        return QString::fromStdString(value.get_ref<const std::string&>());
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!value.is_boolean())
            throw Mismatch{};
        return value.get<bool>();
    } else if constexpr (std::is_same_v<T, qint64>) {
        const auto number = wholeNumber(value);
        if (!number)
            throw Mismatch{};
        return *number;
    } else if constexpr (std::is_same_v<T, double>) {
        // any JSON number, whole or not
        if (!value.is_number())
            throw Mismatch{};
        return value.get<double>();
    } else if constexpr (std::is_same_v<T, ServerMoney>) {
        const auto money = ServerMoney::fromJson(value);
        if (!money)
            throw Mismatch{};
        return *money;
    } else if constexpr (std::is_same_v<T, QMap<QString, QString>>) {
        if (!value.is_object())
            throw Mismatch{};
        QMap<QString, QString> out;
        for (const auto& [key, item] : value.items())
            out.insert(QString::fromStdString(key), read<QString>(item));
        return out;
    } else if constexpr (IsList<T>::value) {
        if (!value.is_array())
            throw Mismatch{};
        T out;
        for (const Json& item : value)
            out.append(read<typename T::value_type>(item));
        return out;
    } else {
        if (!value.is_object())
            throw Mismatch{};
        return T::read(value);
    }
}

// Absent when the key is missing or null.
template <class T> std::optional<T> optional(const Json& object, const char* key)
{
    const auto found = object.find(key);
    if (found == object.end() || found->is_null())
        return std::nullopt;
    return read<T>(*found);
}

// Present or a mismatch; a money field takes null as an unknown amount.
template <class T> T required(const Json& object, const char* key)
{
    const auto found = object.find(key);
    if (found == object.end() || (found->is_null() && !std::is_same_v<T, ServerMoney>))
        throw Mismatch{};
    return read<T>(*found);
}

// Absent when `object` has no such key or it holds another type: for answers
// whose keys are each read on their own.
template <class T> std::optional<T> lenient(const Json& object, const char* key)
{
    if (!object.is_object())
        return std::nullopt;
    const auto found = object.find(key);
    if (found == object.end())
        return std::nullopt;
    try {
        return read<T>(*found);
    } catch (const Mismatch&) {
        return std::nullopt;
    }
}

template <class T> std::optional<T> decode(const Json& value)
{
    try {
        return read<T>(value);
    } catch (const Mismatch&) {
        return std::nullopt;
    }
}

} // namespace JsonDecode
