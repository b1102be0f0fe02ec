#pragma once

#include "cards/Essentials.h"
#include "settings/ModeRules.h"
#include "settingswindow/PermissionRow.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What the Essentials page shows for the mode and each hero, apart from its
// widgets.
namespace EssentialsRules {

// The mode segment's labels, in the modes' case order.
QStringList segmentLabels();
// Simple puts the Shelf away, so its switch is the one that cannot be flipped there.
bool switchUsable(const QString& heroId, OmbryMode mode);
// The hero's toggle text, or why its switch is dimmed.
QString toggleText(const Essentials::Hero& hero, OmbryMode mode);
QColor tint(const QString& heroId);

// One permission line under a hero.
struct PermissionLine
{
    Essentials::Need need;
    QString text;
    QString tooltip; // what in Ombry uses the permission
    bool operator==(const PermissionLine&) const = default;
};
// The line of a hero over the rows read now: none when it needs nothing,
// when its permission is not among the rows, or when this computer has
// nothing to allow for it (a line saying it will be asked would be false).
std::optional<PermissionLine> permissionLine(const Essentials::Hero& hero,
                                             const QList<PermissionRow>& rows);
// Green allowed, grey first use, orange refused.
QColor dot(const Essentials::Need& need);

} // namespace EssentialsRules
