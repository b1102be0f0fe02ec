#include "settingswindow/PermissionRow.h"

#include "settingswindow/PermissionProbe.h"
#include "ui/NoirKit.h"

#include <QColor>

QList<PermissionRow> PermissionRow::all()
{
    return PermissionProbe::shared().rows();
}

std::optional<PermissionRow> PermissionRow::find(const QList<PermissionRow>& rows,
                                                 const QString& id)
{
    for (const PermissionRow& row : rows)
        if (row.id == id)
            return row;
    return std::nullopt;
}

QString PermissionRow::chipWord() const
{
    switch (state) {
    case PermissionState::granted:
        return QStringLiteral("Allowed");
    case PermissionState::notAsked:
    case PermissionState::refused:
        return QStringLiteral("Not yet");
    case PermissionState::notNeeded:
        return QStringLiteral("Not needed on Linux");
    case PermissionState::notAvailable:
        return QStringLiteral("Not available on this system");
    }
    return {};
}

QColor PermissionRow::dot() const
{
    switch (state) {
    case PermissionState::granted:
        return IOS::green();
    case PermissionState::notAsked:
    case PermissionState::refused:
        return IOS::orange();
    case PermissionState::notNeeded:
    case PermissionState::notAvailable:
        return IOS::gray();
    }
    return IOS::gray();
}

QString PermissionRow::tooltip() const
{
    // nothing is missing where nothing is needed: say what uses it
    return usable() ? use : status;
}
