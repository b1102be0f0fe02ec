#pragma once

#include <QDateTime>

#include <optional>

// When the Notion agenda is read again on demand: the one decision of the
// model's refreshIfStale, shared with its checks.
namespace NotionStale {

// A read when none was made or the last is more than 300 s old, and no try
// was made or the last is at least 60 s old.
bool reads(const std::optional<QDateTime>& lastRead, const std::optional<QDateTime>& lastTry,
           const QDateTime& now);

} // namespace NotionStale
