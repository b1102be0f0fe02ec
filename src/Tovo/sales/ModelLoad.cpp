#include "Tovo/sales/ModelLoad.h"

std::optional<QString> ModelLoad::refusal(const TovoHub& hub, const QString& feature)
{
    if (!hub.session() || hub.status().kind != TovoStatus::Kind::signedIn)
        return hub.status().sentence();
    if (!hub.features().contains(feature))
        return TovoStatus::olderServer().sentence();
    return std::nullopt;
}
