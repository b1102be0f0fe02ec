#pragma once

#include <QString>

#include <optional>

// What the lens asks the server: a kind and the normalised text.
struct LensQuery
{
    enum class Kind { dov, phone, receipt, name };

    Kind kind = Kind::dov;
    QString q;

    // The raw value is what the server receives as the kind.
    static QString toRaw(Kind kind);
    static std::optional<Kind> fromRaw(const QString& raw);
    bool operator==(const LensQuery&) const = default;
};
