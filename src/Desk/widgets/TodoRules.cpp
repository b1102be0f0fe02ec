#include "Desk/widgets/TodoRules.h"

#include <algorithm>

namespace TodoRules {
namespace {

QDateTime doneTime(const DeskTodo& todo)
{
    return todo.doneAt.value_or(todo.at);
}

} // namespace

QList<DeskTodo> sorted(const QList<DeskTodo>& todos)
{
    QList<DeskTodo> open;
    QList<DeskTodo> done;
    for (const DeskTodo& t : todos)
        (t.done ? done : open).append(t);
    std::stable_sort(open.begin(), open.end(),
                     [](const DeskTodo& a, const DeskTodo& b) { return a.at < b.at; });
    std::stable_sort(done.begin(), done.end(), [](const DeskTodo& a, const DeskTodo& b) {
        return doneTime(a) > doneTime(b);
    });
    return open + done;
}

QList<DeskTodo> prune(const QList<DeskTodo>& todos, const QDateTime& now)
{
    QList<DeskTodo> out;
    for (const DeskTodo& t : todos)
        if (!t.done || doneTime(t).msecsTo(now) < qint64(kKeepDone * 1000))
            out.append(t);
    return out;
}

} // namespace TodoRules
