#include "Desk/phone/PushJson.h"

namespace PushJson {
namespace {

// The text between quotes, escaped; surrogate pairs stay whole until the UTF-8 step.
void append(QByteArray& out, const QString& text)
{
    QString escaped;
    escaped.reserve(text.size() + 2);
    escaped += u'"';
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"':
            escaped += QLatin1String("\\\"");
            break;
        case '\\':
            escaped += QLatin1String("\\\\");
            break;
        case '/':
            escaped += QLatin1String("\\/");
            break;
        case '\b':
            escaped += QLatin1String("\\b");
            break;
        case '\f':
            escaped += QLatin1String("\\f");
            break;
        case '\n':
            escaped += QLatin1String("\\n");
            break;
        case '\r':
            escaped += QLatin1String("\\r");
            break;
        case '\t':
            escaped += QLatin1String("\\t");
            break;
        default:
            if (c.unicode() < 0x20)
                escaped += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                escaped += c;
        }
    }
    escaped += u'"';
    out += escaped.toUtf8();
}

} // namespace

QByteArray object(const std::map<QString, Value>& entries)
{
    QByteArray out = "{";
    bool first = true;
    // std::map keeps the keys in code-unit order, which is the sorted order here
    for (const auto& [key, value] : entries) {
        if (!first)
            out += ',';
        first = false;
        append(out, key);
        out += ':';
        if (const auto* text = std::get_if<QString>(&value))
            append(out, *text);
        else
            out += QByteArray::number(std::get<qint64>(value));
    }
    out += '}';
    return out;
}

} // namespace PushJson
