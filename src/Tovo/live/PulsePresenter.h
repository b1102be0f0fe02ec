#pragma once

#include "Tovo/connection/PulseDTO.h"
#include "Tovo/connection/TovoStatus.h"
#include "Tovo/live/FuseRules.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <variant>

// What the ears beside the closed notch draw.
struct PulseEars
{
    std::optional<qint64> overdue; // the overdue count, only above 0 (left ear)
    std::optional<qint64> waiting; // replies, approvals and AI drafts, only above 0 (right ear)
    std::optional<Fuse> fuse;      // the ring of the most urgent open message
    bool stale = false;            // the pulse is older than 15 min
    bool terracotta = true;        // the counts may use the alarm colour

    static PulseEars none() { return {}; }
    bool isEmpty() const { return !overdue && !waiting && !fuse; }
    bool operator==(const PulseEars&) const = default;
};

// One row of the open notch's pulse.
struct PulseLine
{
    QString label;
    QString value; // the figure
    std::optional<QString> detail;
    QString anchor; // the web app's page the row opens, as a fragment
    bool alarm = false;

    bool operator==(const PulseLine&) const = default;
};

// One sentence instead of figures.
struct PulseMessage
{
    QString text;
    bool operator==(const PulseMessage&) const = default;
};

// The figures, with an optional footnote.
struct PulseRows
{
    QList<PulseLine> lines;
    std::optional<QString> note;
    bool operator==(const PulseRows&) const = default;
};

// Nothing is shown.
struct PulseHidden
{
    bool operator==(const PulseHidden&) const = default;
};

using PulseBlock = std::variant<PulseMessage, PulseRows, PulseHidden>;

namespace PulsePresenter {

inline constexpr double staleAfter = 900; // s after which a pulse's amounts show "—"

struct Input
{
    std::optional<PulseDTO> pulse;
    std::optional<QDateTime> fetchedAt;
    QDateTime now;
    bool veiled = false;
    TovoStatus status;
    bool hasSession = false;
    bool feature = false; // the hub's features hold "pulse"
    std::optional<QString> lastWhy;
};

// The three rows of the pulse, a sentence in their place, or nothing.
PulseBlock block(const Input& in);

// The ears' sum of waiting counts, held at the ends of a 64-bit integer.
qint64 waitingSum(const PulseDTO::Waiting& waiting);

} // namespace PulsePresenter
