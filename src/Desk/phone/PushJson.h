#pragma once

#include <QByteArray>
#include <QString>

#include <map>
#include <variant>

// The flat JSON objects of the phone link: compact, keys sorted, and every
// "/" written "\/", as the phone's page and the push services have always
// been given them.
namespace PushJson {

using Value = std::variant<QString, qint64>;

QByteArray object(const std::map<QString, Value>& entries);

} // namespace PushJson
