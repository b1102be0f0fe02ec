#pragma once

#include "base/Json.h"

#include <QFuture>
#include <QString>

#include <optional>
#include <variant>

class TovoHub;

// The one way the assistant and slip tools send a JSON object to the Kesh
// server with the signed-in session. It keeps no state: a signed-out answer
// drops the hub's session, and each request built is recorded by the client.
namespace TovoPost {

using Json = nlohmann::ordered_json;

// The server accepted the call: its top-level object and the HTTP status
// (callers tell a 202 apart).
struct Object
{
    Json object;
    int status = 200;
    bool operator==(const Object&) const = default;
};
// Nothing was done, or the answer was a refusal: the sentence says which.
struct Failed
{
    QString text;
    bool operator==(const Failed&) const = default;
};
// The server wants the six-digit step-up code first.
struct StepUp
{
    bool operator==(const StepUp&) const = default;
};

using Out = std::variant<Object, Failed, StepUp>;

inline const QString kSignedOut = QStringLiteral("Signed out — sign in");
inline const QString kUnbuildable = QStringLiteral("Couldn't build the request");
inline const QString kOlderServer = QStringLiteral("Server not updated yet");
inline const QString kSixDigits = QStringLiteral("Type the six digits");
inline const QString kWrongCode = QStringLiteral("Wrong code — try again");

// POSTs `body` as compact JSON to `path` (sent unchanged) over the shared
// hub's client; `timeout` in seconds. The future finishes on the hub's thread.
QFuture<Out> json(const QString& path, const Json& body, double timeout);
QFuture<Out> json(TovoHub& hub, const QString& path, const Json& body, double timeout);

// Sends the decimal digits of `code`; none when the server took it, else the
// sentence to show. Anything but six digits sends nothing.
QFuture<std::optional<QString>> stepUp(const QString& code);
QFuture<std::optional<QString>> stepUp(TovoHub& hub, const QString& code);

// "object(202, {...})", "failed(Wrong code — try again)", "stepUp": for test output.
QString written(const Out& out);
// "object(202)", "failed(...)", "stepUp": what a log may show of an answer,
// whose object holds the user's words and the assistant's.
QString logged(const Out& out);

} // namespace TovoPost
