#pragma once

#include "Desk/widgets/DeskTodo.h"

#include <QList>

// The order and the life of the to-dos; pure, the time passed in.
namespace TodoRules {

inline constexpr double kKeepDone = 604'800; // s a ticked to-do stays: 7 days

// Open to-dos first, oldest first; then the done ones, latest done first (a
// done one without `doneAt` by `at`). Equal times keep their input order.
QList<DeskTodo> sorted(const QList<DeskTodo>& todos);
// Without the done to-dos ticked off 7 days ago or earlier; the order stays.
QList<DeskTodo> prune(const QList<DeskTodo>& todos, const QDateTime& now);

} // namespace TodoRules
