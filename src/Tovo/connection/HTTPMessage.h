#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

#include <optional>

// One request, written by hand: no system HTTP stack, one request per connection.
struct HTTPRequest
{
    QString method;                         // sent as written
    QString path;                           // already encoded, query included
    QList<QPair<QString, QString>> headers; // order and case as given
    std::optional<QByteArray> body;         // absent differs from empty

    // The exact bytes on the wire, or nothing when the method, path, host or a
    // header holds CR, LF or NUL (which would let text forge further lines).
    std::optional<QByteArray> serialize(const QString& host, quint16 port) const;
};

struct HTTPResponse
{
    int status = 0;
    QMap<QString, QString> headers; // names lower-cased; a repeated name keeps its last value
    QByteArray body;                // de-chunked, cut to the announced length

    bool operator==(const HTTPResponse&) const = default;
};

struct HTTPError
{
    enum class Kind { malformed, tooLarge };

    Kind kind = Kind::malformed;
    QString text; // malformed only

    static HTTPError malformed(const QString& text) { return {Kind::malformed, text}; }
    static HTTPError tooLarge() { return {Kind::tooLarge, {}}; }
    // As the case is written: malformed("bad status line"), tooLarge
    QString written() const;
    bool operator==(const HTTPError&) const = default;
};
