#pragma once

#include "pills/ReplyDTO.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// Which buyer messages of a replies answer interrupt the user with a pill.
namespace ReplyArrivals {

// The open messages whose id was never seen. With nothing seen yet (the first
// answer after a feed reset) only the ripe ones, whose window closes within
// two hours: the rest are taken in silently.
QList<ReplyDTO> newPills(const std::optional<QSet<QString>>& previous, const QList<ReplyDTO>& rows,
                         const QDateTime& now);

} // namespace ReplyArrivals
