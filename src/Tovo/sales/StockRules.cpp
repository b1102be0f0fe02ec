#include "Tovo/sales/StockRules.h"

#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <utility>

namespace StockRules {
namespace {

constexpr double kUnknownFloor = 1000000; // above any real floor

double floorKey(const QString& label)
{
    if (label.toLower() == QLatin1String("gf"))
        return -1;
    bool ok = false;
    const double value = label.toDouble(&ok);
    // "12" and "-2", not " 12", "1e3" nor "inf"
    const bool plain = !label.isEmpty() && std::all_of(label.begin(), label.end(), [](QChar c) {
        return c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('+') ||
               c == QLatin1Char('.');
    });
    return ok && plain && std::isfinite(value) ? value : kUnknownFloor;
}

} // namespace

QList<StockFloorDTO> topDown(const QList<StockFloorDTO>& floors)
{
    QList<std::pair<double, StockFloorDTO>> keyed;
    for (const StockFloorDTO& floor : floors)
        keyed.append({floorKey(floor.floor), floor});
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    QList<StockFloorDTO> out;
    for (const auto& [key, floor] : keyed)
        out.append(floor);
    return out;
}

QString number(double value)
{
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
    static const QLocale us(QLocale::English, QLocale::UnitedStates);
    QString text = us.toString(value, 'f', 2);
    if (text.endsWith(QLatin1String(".00")))
        text.chop(3);
    else if (text.contains(QLatin1Char('.')) && text.endsWith(QLatin1Char('0')))
        text.chop(1);
    return text;
}

QString line(const StockUnitDTO& unit, bool veiled)
{
    const QString area =
        unit.area ? number(*unit.area) + QStringLiteral(" m²") : QStringLiteral("—");
    QString price;
    if (veiled && unit.status == QLatin1String("sold"))
        price = QStringLiteral("$•••");
    else if (!unit.price)
        price = QStringLiteral("—");
    else
        price = QLatin1Char('$') + number(*unit.price);
    return QStringList{unit.name, unit.status, area, price}.join(QStringLiteral(" · "));
}

QString counts(const std::optional<StockCountsDTO>& counts)
{
    if (!counts)
        return QStringLiteral("—");
    QStringList parts;
    const std::pair<const std::optional<qint64>&, const char*> pairs[] = {
        {counts->sold, "sold"}, {counts->reserved, "reserved"}, {counts->available, "available"}};
    for (const auto& [count, word] : pairs)
        if (count)
            parts << QString::number(*count) + QLatin1Char(' ') + QLatin1String(word);
    return parts.join(QStringLiteral(" · "));
}

} // namespace StockRules
