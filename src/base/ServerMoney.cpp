#include "base/ServerMoney.h"

#include "base/Json.h"

#include <array>
#include <charconv>
#include <cmath>

namespace {

// Far beyond any amount; keeps a hostile exponent from asking for a huge text.
constexpr int kExponentLimit = 400;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

Decimal normalised(Decimal d)
{
    qsizetype lead = 0;
    while (lead < d.digits.size() && d.digits[lead] == '0')
        ++lead;
    d.digits.remove(0, lead);
    while (!d.digits.isEmpty() && d.digits.back() == '0') {
        d.digits.chop(1);
        ++d.exponent;
    }
    if (d.digits.isEmpty())
        return Decimal{};
    return d;
}

// Adds one to a run of decimal digits: "199" -> "200", "9" -> "10".
QByteArray incremented(QByteArray digits)
{
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] != '9') {
            digits[i] = char(digits[i] + 1);
            return digits;
        }
        digits[i] = '0';
    }
    return '1' + digits;
}

QString grouped(const QString& whole)
{
    QString out;
    const qsizetype n = whole.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += QLatin1Char(',');
        out += whole[i];
    }
    return out;
}

QString symbol(const QString& currency)
{
    if (currency == QLatin1String("USD"))
        return QStringLiteral("$");
    // en_US writes a code it has no symbol for before the number
    return currency + QChar(0x00A0);
}

} // namespace

Decimal Decimal::integer(qint64 value)
{
    if (value >= 0)
        return unsignedInteger(quint64(value));
    Decimal d = unsignedInteger(quint64(0) - quint64(value));
    d.negative = true;
    return d;
}

Decimal Decimal::unsignedInteger(quint64 value)
{
    return normalised(Decimal{false, QByteArray::number(value), 0});
}

std::optional<Decimal> Decimal::fromDouble(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    std::array<char, 64> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    if (error != std::errc())
        return std::nullopt;
    return parse(std::string_view(buffer.data(), size_t(end - buffer.data())));
}

std::optional<Decimal> Decimal::parse(std::string_view text)
{
    size_t i = 0;
    Decimal d;
    if (i < text.size() && text[i] == '-') {
        d.negative = true;
        ++i;
    }
    const size_t intStart = i;
    while (i < text.size() && isDigit(text[i]))
        ++i;
    const size_t intLength = i - intStart;
    if (intLength == 0 || (intLength > 1 && text[intStart] == '0'))
        return std::nullopt;
    d.digits = QByteArray(text.data() + intStart, qsizetype(intLength));
    if (i < text.size() && text[i] == '.') {
        const size_t fracStart = ++i;
        while (i < text.size() && isDigit(text[i]))
            ++i;
        if (i == fracStart || i - fracStart > size_t(kExponentLimit))
            return std::nullopt;
        d.digits += QByteArray(text.data() + fracStart, qsizetype(i - fracStart));
        d.exponent = -int(i - fracStart);
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool minus = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            minus = text[i++] == '-';
        const size_t expStart = i;
        int power = 0;
        while (i < text.size() && isDigit(text[i])) {
            power = power * 10 + (text[i] - '0');
            if (power > kExponentLimit)
                return std::nullopt;
            ++i;
        }
        if (i == expStart)
            return std::nullopt;
        d.exponent += minus ? -power : power;
    }
    if (i != text.size() || std::abs(d.exponent) > 2 * kExponentLimit)
        return std::nullopt;
    return normalised(d);
}

Decimal Decimal::roundedHalfEven() const
{
    if (exponent >= 0 || isZero())
        return *this;
    const qsizetype fractionDigits = -exponent;
    const qsizetype length = digits.size();
    const QByteArray whole =
        length > fractionDigits ? digits.left(length - fractionDigits) : QByteArray("0");
    const QByteArray fraction = length > fractionDigits
                                    ? digits.mid(length - fractionDigits)
                                    : QByteArray(fractionDigits - length, '0') + digits;
    // digits carry no trailing zeros, so a leading 5 with more after it is above the half
    bool up = fraction[0] > '5' || (fraction[0] == '5' && fraction.size() > 1);
    if (fraction[0] == '5' && fraction.size() == 1)
        up = (whole.back() - '0') % 2 == 1;
    return normalised(Decimal{negative, up ? incremented(whole) : whole, 0});
}

QString Decimal::text() const
{
    if (isZero())
        return QStringLiteral("0");
    QString out = negative ? QStringLiteral("-") : QString();
    const QString all = QString::fromLatin1(digits);
    if (exponent >= 0)
        return out + all + QString(exponent, QLatin1Char('0'));
    const qsizetype fractionDigits = -exponent;
    if (all.size() > fractionDigits)
        return out + all.left(all.size() - fractionDigits) + QLatin1Char('.') +
               all.mid(all.size() - fractionDigits);
    return out + QStringLiteral("0.") + QString(fractionDigits - all.size(), QLatin1Char('0')) +
           all;
}

std::optional<ServerMoney> ServerMoney::fromJson(const nlohmann::ordered_json& value)
{
    if (value.is_null())
        return ServerMoney{};
    if (value.is_number_unsigned())
        return ServerMoney{Decimal::unsignedInteger(value.get<quint64>())};
    if (value.is_number_integer())
        return ServerMoney{Decimal::integer(value.get<qint64>())};
    if (value.is_number_float()) {
        if (const auto amount = Decimal::fromDouble(value.get<double>()))
            return ServerMoney{amount};
    }
    return std::nullopt;
}

ServerMoney ServerMoney::dollars(qint64 whole)
{
    return ServerMoney{Decimal::integer(whole)};
}

QString ServerMoney::display() const
{
    if (!amount)
        return QStringLiteral("—");
    const Decimal whole = amount->roundedHalfEven();
    QString digits = whole.text();
    if (whole.negative)
        digits.remove(0, 1);
    return (whole.negative ? QStringLiteral("-") : QString()) + symbol(currency) + grouped(digits);
}
