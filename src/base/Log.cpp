#include "base/Log.h"

#include "base/Env.h"

#include <cstdio>

namespace Log {

bool on()
{
    static const bool value = Env::equals("BRISEL_LOG", QStringLiteral("1"));
    return value;
}

void line(const char* tag, const QString& text)
{
    if (!on())
        return;
    print(QString::fromUtf8(tag) + u' ' + text);
}

void print(const QString& line)
{
    // one write, so that lines of two threads never interleave
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

void warn(const QString& line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

} // namespace Log
