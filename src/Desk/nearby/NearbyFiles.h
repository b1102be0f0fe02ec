#pragma once

#include "Desk/nearby/NearbyRules.h"

#include <QDateTime>
#include <QString>

#include <optional>

// Where nearby messages live on disk. A body streams into a hidden part file
// inside its own destination folder, so the final move stays on one file
// system; the move never replaces anything, not even a file that appeared a
// moment before it.
namespace NearbyFiles {

struct Folders
{
    QString inbox; // received files; empty when the user has no Downloads folder
    QString clips; // received voice clips
    QString zips;  // where folders are zipped for sending
};
// "Ombry" in Downloads, "ombry-clips" in the app's own cache folder, and that
// cache folder for zips; none is created here.
Folders standard();

// The folders, created when missing: the inbox with its parents, the clips
// folder and the zips' parent with mode 0700. Errors are ignored.
std::optional<QString> inbox(const Folders& folders);
QString clips(const Folders& folders);

// A fresh ".ombry-in-<uuid>.part" in the folder the header's kind goes to,
// opened exclusively for writing with mode 0600, never through a link.
struct Part
{
    int fd = -1;
    QString path;
};
std::optional<Part> openPart(const NearbyRules::Header& header, const Folders& folders);
// Closes and removes an abandoned part file.
void drop(Part& part);
// Closes the complete body and gives it its final place: a clip a fresh
// "<uuid>.m4a", a file its cleaned name, else "name 2.ext", "name 3.ext"...
// Files get mode 0644. Nothing when it cannot be placed; the part is gone then.
std::optional<QString> keep(Part& part, const NearbyRules::Header& header, const Folders& folders);

// What the user chose to send, made streamable.
struct Prepared
{
    QString path;           // what is streamed
    QString name;           // announced in the header's `file`
    qint64 size = 0;        // announced in the header's `size`
    bool temporary = false; // a zip made for this send, in its own folder
};
// A file as it is; a folder zipped into a fresh private folder under
// `folders.zips`. Nothing when it is missing, cannot be zipped, or is not
// 1 ... 2,000,000,000 bytes.
std::optional<Prepared> prepare(const QString& path, const Folders& folders);
// Removes a temporary zip and its folder; errors are ignored.
void discard(const Prepared& prepared);

// Removes clips last changed more than a day before `now`, a link as a link.
void purgeClips(const QString& clips, const QDateTime& now);
// Removes part files an earlier run left in the inbox and the clips folder.
void purgeParts(const Folders& folders);

} // namespace NearbyFiles
