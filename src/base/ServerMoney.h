#pragma once

#include <QByteArray>
#include <QString>

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string_view>

// An exact decimal: sign, significand digits and a power of ten. Kept
// normalised (no leading or trailing zeros in the digits, zero is unsigned),
// so that equal values compare equal.
struct Decimal
{
    bool negative = false;
    QByteArray digits; // ASCII digits; empty means zero
    int exponent = 0;  // value = digits x 10^exponent

    static Decimal integer(qint64 value);
    static Decimal unsignedInteger(quint64 value);
    // The shortest decimal that reads back as the same double: what the
    // server wrote, for every amount of up to 15 significant digits.
    static std::optional<Decimal> fromDouble(double value);
    // A JSON number text ("12500", "-0.5", "1.25e3"); anything else gives nothing.
    static std::optional<Decimal> parse(std::string_view text);

    bool isZero() const { return digits.isEmpty(); }
    // To whole units, ties to the even neighbour: 2.5 -> 2, 3.5 -> 4.
    Decimal roundedHalfEven() const;
    // Plain positional text without exponent: "12500", "-0.05".
    QString text() const;

    bool operator==(const Decimal&) const = default;
};

// An amount the platform sent: a bare JSON number, or null for an amount the
// server does not know. Unknown stays unknown: it is shown as "—", never as 0.
struct ServerMoney
{
    std::optional<Decimal> amount; // absent when the server sent null
    QString currency = QStringLiteral("USD");

    // null or a number; any other JSON value gives nothing (a decoding error).
    static std::optional<ServerMoney> fromJson(const nlohmann::ordered_json& value);
    static ServerMoney dollars(qint64 whole);

    // US English currency style in whole units, half to even: "$12,500", "-$3", "$0";
    // "—" without an amount.
    QString display() const;

    bool operator==(const ServerMoney&) const = default;
};
