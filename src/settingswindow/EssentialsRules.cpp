#include "settingswindow/EssentialsRules.h"

#include "ui/NoirKit.h"

namespace EssentialsRules {

QStringList segmentLabels()
{
    QStringList labels;
    for (const OmbryMode mode : OmbryModes::all) {
        switch (mode) {
        case OmbryMode::simple:
            labels << QStringLiteral("Simple");
            break;
        case OmbryMode::full:
            labels << QStringLiteral("Full");
            break;
        }
    }
    return labels;
}

bool switchUsable(const QString& heroId, OmbryMode mode)
{
    return mode == OmbryMode::full || heroId != QLatin1String("shelf");
}

QString toggleText(const Essentials::Hero& hero, OmbryMode mode)
{
    if (!switchUsable(hero.id, mode))
        return QStringLiteral("Full only — Simple puts the Shelf away");
    return hero.toggle;
}

QColor tint(const QString& heroId)
{
    if (heroId == QLatin1String("music"))
        return IOS::pink();
    if (heroId == QLatin1String("meeting"))
        return IOS::red();
    if (heroId == QLatin1String("calls"))
        return IOS::green();
    if (heroId == QLatin1String("shelf"))
        return IOS::blue();
    return IOS::graphite();
}

namespace {

Essentials::Need needOf(const PermissionRow& row)
{
    using Essentials::Need;
    // the accessibility switch is the desktop's: off only means not yet
    if (row.id == QLatin1String("ax"))
        return row.state == PermissionState::granted ? Need::allowed() : Need::firstUse();
    switch (row.state) {
    case PermissionState::granted:
        return Need::allowed();
    case PermissionState::refused:
        return Need::refused(row.status);
    case PermissionState::notAsked:
    case PermissionState::notNeeded:
    case PermissionState::notAvailable:
        return Need::firstUse();
    }
    return Need::firstUse();
}

} // namespace

std::optional<PermissionLine> permissionLine(const Essentials::Hero& hero,
                                             const QList<PermissionRow>& rows)
{
    if (hero.needs.isEmpty())
        return std::nullopt;
    const std::optional<PermissionRow> row = PermissionRow::find(rows, hero.needs.first());
    if (!row || row->state == PermissionState::notNeeded)
        return std::nullopt;
    const Essentials::Need need = needOf(*row);
    const std::optional<QString> text = Essentials::needsLine(hero, row->name, need);
    if (!text)
        return std::nullopt;
    return PermissionLine{.need = need, .text = *text, .tooltip = row->use};
}

QColor dot(const Essentials::Need& need)
{
    switch (need.kind) {
    case Essentials::Need::Kind::allowed:
        return IOS::green();
    case Essentials::Need::Kind::firstUse:
        return IOS::gray();
    case Essentials::Need::Kind::refused:
        return IOS::orange();
    }
    return IOS::gray();
}

} // namespace EssentialsRules
