#pragma once

#include "history/ClipItem.h"

#include <QStringList>
#include <QTimeZone>

#include <optional>
#include <vector>

// What the clipboard history keeps, and how often it looks.
namespace ClipRules {

inline constexpr int maxItems = 50;
inline constexpr qsizetype maxBytes = 1'000'000; // UTF-8, a text of exactly this many passes
inline constexpr double idleAfter = 30;          // s without input: nobody is at the computer
inline constexpr double activePace = 1;          // s between two looks
inline constexpr double idlePace = 5;

// Types whose presence makes a change private.
const QStringList& skipTypes();
// The identifiers of password managers: what they offer is never kept.
const QStringList& passwordApps();

// Whether a change is kept: a text that is not blank, at most maxBytes long,
// carrying none of the private types and not offered by a password manager.
bool keep(const QStringList& types, const std::optional<QString>& app,
          const std::optional<QString>& text);
// The new item first, then the others without its text, at most maxItems.
std::vector<ClipItem> adding(const ClipItem& item, const std::vector<ClipItem>& items);
// The items copied on the same day as `now` in `zone`, in their order.
std::vector<ClipItem> today(const std::vector<ClipItem>& items, const QDateTime& now,
                            const QTimeZone& zone);
// Whether nobody is at the computer after `idle` seconds without input. An
// idle time the desktop cannot tell counts as someone there, never as 0 s of
// a count that might be running.
bool away(std::optional<double> idle);
// Seconds between two looks after `idle` seconds without input: the idle
// pace only while away.
double pace(std::optional<double> idle);

} // namespace ClipRules
