#include "base/Format.h"

#include <charconv>
#include <cmath>
#include <cstdarg>

namespace Format {

QString shortest(double value)
{
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    QString out = QString::fromLatin1(buf, int(res.ptr - buf));
    if (!out.contains(u'.') && !out.contains(u'e'))
        out += QStringLiteral(".0");
    return out;
}

QString str(const char* format, ...)
{
    va_list ap;
    va_start(ap, format);
    const QString out = QString::vasprintf(format, ap);
    va_end(ap);
    return out;
}

} // namespace Format
