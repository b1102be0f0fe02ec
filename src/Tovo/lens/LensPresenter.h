#pragma once

#include "Tovo/connection/WhoDTO.h"
#include "Tovo/lens/LensQuery.h"

#include <QList>
#include <QString>

#include <optional>

class Defaults;

// The words of the lens: the one-line peek of an answer and the lines of the
// card of one sale. Names and amounts always pass through Sensitive, so the
// veil holds here and an unknown amount reads "—", never $0.
namespace LensPresenter {

struct CardLine
{
    QString label;
    QString value;
    bool operator==(const CardLine&) const = default;
};

// The setting naming the business's IANA time zone; empty: the system's.
inline const QString kZoneKey = QStringLiteral("tovo.lens.timeZone");

// How a query is named in a sentence; a phone number is never repeated.
QString shown(const LensQuery& query, bool veiled);
QString peek(const WhoDTO& dto, const LensQuery& asked, bool veiled);
// "2026-10-08T09:00:00Z" gives "8 Oct 2026"; an unreadable date comes back as sent.
QString day(const std::optional<QString>& text);
QString day(const std::optional<QString>& text, const Defaults& settings);
// Price, Paid, Remaining, Overdue, Next due, Last payment.
QList<CardLine> card(const WhoDTO::Sale& sale, bool veiled);

} // namespace LensPresenter
