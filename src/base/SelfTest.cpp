#include "base/SelfTest.h"

#include "base/Format.h"
#include "base/Log.h"

namespace SelfTest {
namespace {

bool& verdict()
{
    static bool value = true;
    return value;
}

} // namespace

QString line(const QString& name, bool passed, const QString& detail)
{
    return (passed ? QStringLiteral("PASS") : QStringLiteral("FAIL")) + QStringLiteral("  ") +
           name + QStringLiteral(" — ") + detail;
}

QString listText(const QStringList& items)
{
    QStringList quoted;
    for (const QString& item : items)
        quoted << QLatin1Char('"') + item + QLatin1Char('"');
    return QLatin1Char('[') + quoted.join(QStringLiteral(", ")) + QLatin1Char(']');
}

QString slowmoNote(double factor)
{
    if (factor == 1)
        return {};
    return QStringLiteral("note: BRISEL_SLOWMO=") + Format::shortest(factor) +
           QStringLiteral(" — timings below are scaled");
}

QDateTime fixedInstant()
{
    return QDateTime::fromSecsSinceEpoch(1791450000, Qt::UTC);
}

QString quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString listOf(const QStringList& items)
{
    return QLatin1Char('[') + items.join(QStringLiteral(", ")) + QLatin1Char(']');
}

QString textList(const QStringList& texts)
{
    QStringList q;
    for (const QString& t : texts)
        q << quoted(t);
    return listOf(q);
}

QString realList(const std::vector<double>& values)
{
    QStringList q;
    for (const double v : values)
        q << Format::shortest(v);
    return listOf(q);
}

QString optionalOf(const std::optional<QString>& described)
{
    return described ? QStringLiteral("Optional(") + *described + QLatin1Char(')')
                     : QStringLiteral("nil");
}

void check(const QString& name, bool passed, const QString& detail)
{
    Log::print(line(name, passed, detail));
    if (!passed)
        verdict() = false;
}

Reporter reporter()
{
    return [](const QString& name, bool passed, const QString& detail) {
        check(name, passed, detail);
    };
}

bool ok()
{
    return verdict();
}

void complain(const QString& line)
{
    Log::print(line);
    verdict() = false;
}

void begin()
{
    verdict() = true;
}

} // namespace SelfTest
