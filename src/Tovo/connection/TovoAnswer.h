#pragma once

#include "Tovo/connection/HTTPMessage.h"
#include "Tovo/connection/KeshClient.h"
#include "base/Json.h"

#include <QString>

#include <variant>

// One answer classified: the top-level JSON object of a success, or why it
// gives no value (never unreachable: an answer came back). Defined with the
// client, in KeshClient.cpp.
struct TovoAnswer
{
    using Json = nlohmann::ordered_json;

    std::variant<Json, TovoFail> value;

    // notchRoute: the path belongs to the notch interface, where a server
    // without it answers with its generic data interface.
    static TovoAnswer classify(const HTTPResponse& response, bool notchRoute);

    const Json* object() const { return std::get_if<Json>(&value); }
    const TovoFail* fail() const { return std::get_if<TovoFail>(&value); }
    // The case and its payload: object({"ok":true}), refused(403, No.)
    QString written() const;
    bool operator==(const TovoAnswer&) const = default;
};
