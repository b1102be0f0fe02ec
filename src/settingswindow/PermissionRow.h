#pragma once

#include <QList>
#include <QString>

#include <optional>

class QColor;

// What this computer allows for one permission. Linux never prompts and
// grants most of these to every program, so most rows are not needed or not
// available rather than granted.
enum class PermissionState { granted, notAsked, refused, notNeeded, notAvailable };

// One permission as the settings pages show it: a snapshot, never updated in
// place.
struct PermissionRow
{
    QString
        id; // "ax", "cal", "bt", "cam", "auto", "mic", "speech", "motion", "screen", "loc", "net"
    QString name;    // the permission's name
    QString use;     // what in Ombry uses it
    QString status;  // what this computer answered, in words
    bool ok = false; // granted, and only then
    QString pane;    // the anchor of the permission's page on the other system; kept as data
    PermissionState state = PermissionState::notAvailable;

    bool operator==(const PermissionRow&) const = default;

    // The eleven rows in their order, as PermissionProbe::shared() reads them now.
    static QList<PermissionRow> all();
    // The row with that id among `rows`; none when absent.
    static std::optional<PermissionRow> find(const QList<PermissionRow>& rows, const QString& id);

    // Granted, or nothing to grant here: what a page that acts on it reads.
    bool usable() const
    {
        return state == PermissionState::granted || state == PermissionState::notNeeded;
    }
    // The chip's words after the name: "Allowed", "Not yet", "Not needed on
    // Linux", "Not available on this system".
    QString chipWord() const;
    // The chip's dot: green when granted, grey when there is nothing to ask
    // for, orange otherwise.
    QColor dot() const;
    // The chip's tooltip: what uses it while usable, else the status; no
    // row opens a settings page here.
    QString tooltip() const;
};
