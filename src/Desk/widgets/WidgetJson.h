#pragma once

#include "Desk/DeskTimer.h"
#include "Desk/widgets/DeskTodo.h"

#include <QByteArray>
#include <QList>

#include <optional>

// The stored forms of the timers and the to-dos: compact JSON arrays whose
// keys are the field names, dates in seconds since 2001-01-01 00:00:00 UTC,
// an optional field left out when it has no value.
namespace WidgetJson {

QByteArray encode(const QList<DeskTimer>& timers);
QByteArray encode(const QList<DeskTodo>& todos);
// None when the text is no array of complete records.
std::optional<QList<DeskTimer>> timers(const QByteArray& json);
std::optional<QList<DeskTodo>> todos(const QByteArray& json);

} // namespace WidgetJson
