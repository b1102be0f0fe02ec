#include "pills/ToolActions.h"

#include <QHash>

namespace ToolActions {
namespace {

QHash<QString, std::function<void()>>& table()
{
    static QHash<QString, std::function<void()>> actions;
    return actions;
}

} // namespace

void set(const QString& id, std::function<void()> action)
{
    if (action)
        table().insert(id, std::move(action));
    else
        table().remove(id);
}

void run(const QString& id)
{
    const auto it = table().constFind(id);
    if (it != table().constEnd())
        (*it)();
}

} // namespace ToolActions
