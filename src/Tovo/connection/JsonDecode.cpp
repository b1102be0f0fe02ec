#include "Tovo/connection/JsonDecode.h"

#include <cmath>
#include <limits>

std::optional<qint64> JsonDecode::wholeNumber(const Json& value)
{
    if (value.is_number_unsigned()) {
        const quint64 number = value.get<quint64>();
        if (number > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(number);
    }
    if (value.is_number_integer())
        return value.get<qint64>();
    if (!value.is_number_float())
        return std::nullopt;
    const double number = value.get<double>();
    // 2^63 is the first double past the range
    if (!std::isfinite(number) || std::trunc(number) != number || number < -9223372036854775808.0 ||
        number >= 9223372036854775808.0)
        return std::nullopt;
    return qint64(number);
}
