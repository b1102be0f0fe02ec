#include "Tovo/connection/HTTPMessage.h"

namespace {

bool breaksLines(const QString& text)
{
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n')) ||
           text.contains(QChar(0));
}

QString hostLine(const QString& host, quint16 port)
{
    const bool ipv6 = host.contains(QLatin1Char(':'));
    QString value = ipv6 ? QLatin1Char('[') + host + QLatin1Char(']') : host;
    if (port != 80)
        value += QLatin1Char(':') + QString::number(port);
    return value;
}

} // namespace

std::optional<QByteArray> HTTPRequest::serialize(const QString& host, quint16 port) const
{
    if (breaksLines(method) || breaksLines(path) || breaksLines(host))
        return std::nullopt;
    for (const auto& [name, value] : headers) {
        if (breaksLines(name) || breaksLines(value))
            return std::nullopt;
    }
    const QLatin1String crlf("\r\n");
    QString head = method + QLatin1Char(' ') + path + QStringLiteral(" HTTP/1.1") + crlf;
    head += QStringLiteral("Host: ") + hostLine(host, port) + crlf;
    head += QStringLiteral("Connection: close") + crlf;
    for (const auto& [name, value] : headers)
        head += name + QStringLiteral(": ") + value + crlf;
    if (body)
        head += QStringLiteral("Content-Length: ") + QString::number(body->size()) + crlf;
    else if (method != QLatin1String("GET"))
        head += QStringLiteral("Content-Length: 0") + crlf;
    head += crlf;
    QByteArray bytes = head.toUtf8();
    if (body)
        bytes += *body;
    return bytes;
}

QString HTTPError::written() const
{
    switch (kind) {
    case Kind::malformed:
        return QStringLiteral("malformed(\"") + text + QStringLiteral("\")");
    case Kind::tooLarge:
        return QStringLiteral("tooLarge");
    }
    return {};
}
