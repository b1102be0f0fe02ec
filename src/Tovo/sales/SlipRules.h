#pragma once

#include "base/ServerMoney.h"

#include <QString>
#include <QStringList>

#include <optional>

// What was read on one bank transfer slip; every field is absent when
// nothing was read.
struct SlipRead
{
    std::optional<Decimal> amount;      // above zero when present
    std::optional<QString> currency;    // "USD" or "LBP", exactly when there is an amount
    std::optional<QString> date;        // "YYYY-MM-DD"
    std::optional<QString> reference;   // the bank's reference
    std::optional<QString> payer;       // at most 80 characters
    std::optional<QString> beneficiary; // at most 80 characters

    bool dollars() const { return amount && currency == QLatin1String("USD"); }
    bool operator==(const SlipRead&) const = default;
};

// An amount with the code of its currency.
struct SlipMoney
{
    Decimal amount;
    QString currency;
    bool operator==(const SlipMoney&) const = default;
};

// Reads a slip's text lines. A number counts as an amount only beside a
// currency mark, and pounds are never turned into dollars; a date is taken
// only where day and month cannot be swapped.
namespace SlipRules {

// The labels a payer's and a beneficiary's line begin with, longer ones first.
const QStringList& payerLabels();
const QStringList& beneficiaryLabels();

// A number however its thousands and decimals are written: "12.500,50",
// "12,500.00", "1.500" (1500); none without a digit or for text that is no number.
std::optional<Decimal> number(const QString& text);
// The first amount beside a currency mark, keyed lines ("amount", "montant",
// "total"...) first, dollars before pounds on one line.
std::optional<SlipMoney> money(const QStringList& lines);
// "YYYY-MM-DD": the first line with an ISO or numeric date decides, and a
// numeric date that reads both ways gives none.
std::optional<QString> date(const QStringList& lines);
// The code after "Ref", "Reference", "Transaction ID" or "Txn"; it has a digit.
std::optional<QString> reference(const QStringList& lines);
// The value after the first line that begins with one of `labels` as a word.
std::optional<QString> party(const QStringList& lines, const QStringList& labels);
SlipRead read(const QStringList& lines);

} // namespace SlipRules
