#pragma once

#include <QString>

#include <functional>

// File moves that never replace what is already there, the swap of two paths,
// and folder zips that keep symbolic links as links. Errors are errno values;
// 0 is success.
namespace FileOps {

// Moves `from` to `to` only when nothing is at `to` (EEXIST otherwise). Where
// the file system refuses renameat2's no-replace flag, a regular file moves by
// link and unlink, which never replaces either; anything else fails.
int moveNoReplace(const QString& from, const QString& to);

// Swaps `a` and `b`, files or folders, in one step (renameat2 with
// RENAME_EXCHANGE): 0, or the errno that stopped it.
int exchange(const QString& a, const QString& b);

// Where a move ended: the final path, or the errno that stopped it.
struct Placed
{
    QString path;
    int error = 0;
};

// Moves `from` to the first candidate that is free at the moment of the move:
// candidate(1), candidate(2), ... A taken name (EEXIST) tries the next one.
Placed placeNoReplace(const QString& from, const std::function<QString(int)>& candidate);

// Writes a zip archive of `item` to `output` (created or truncated), the item
// itself the top entry. Folders are walked without following links, and a
// symbolic link is stored as a link entry. 0, or the errno of the failure
// (EIO when the archive library gives none, ENOPKG when its module is missing).
int zip(const QString& item, const QString& output);

// Unpacks the zip archive open at `archiveFd` (read from its start; the
// descriptor stays open) into the folder `into`. Every entry must lie under
// the one top folder `top`: relative names without empty, "." or ".."
// components or backslashes, regular files and folders only. Files are
// written through descriptors that never follow a link, 0755 when the entry
// has an execute bit, else 0644; folders 0755. A repeated file, or a file
// and a folder of one name, fails. 0, EINVAL for a refused entry, ENOPKG when
// the archive module is missing, or the errno of the failure; what was
// written is left for the caller to remove.
int unpackZip(int archiveFd, const QString& into, const QString& top);

// A fresh folder "<prefix>XXXXXX" in `parent`, or in the temporary folder
// (TMPDIR) when none is given, mode 0700; empty when it cannot be made.
QString makeTempDir(const QString& prefix, const QString& parent = {});

// Test seams: the rename calls, each answering 0, or -1 with errno set.
using RenameCall = std::function<int(const char* from, const char* to)>;
// The no-replace move (renameat2 with RENAME_NOREPLACE); empty: the system call.
void setRenameCall(RenameCall call);
// The exchange (renameat2 with RENAME_EXCHANGE); empty: the system call.
void setExchangeCall(RenameCall call);

} // namespace FileOps
