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
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fputc('\n', stdout);
}

void warn(const QString& line)
{
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

} // namespace Log
