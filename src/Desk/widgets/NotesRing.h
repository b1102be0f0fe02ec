#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// The names of the notes' version copies: fixed width, so their order by
// name is their order in time.
namespace NotesRing {

// "20261001-090000.txt": the moment in UTC, whatever the user's time zone.
QString versionName(const QDateTime& date);
// The copies to delete, oldest first: of the names ending ".txt", all but the
// last `keep` in name order. Other names are never given.
QStringList prune(const QStringList& names, int keep);

} // namespace NotesRing
