#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Where the notes and the to-dos live: the application's data folder, made
// 0700, with every file 0600 and written whole or not at all.
namespace WidgetFiles {

inline constexpr char kNotes[] = "notes.txt";
inline constexpr char kVersions[] = "notes-versions"; // the notes' version copies
inline constexpr char kTodos[] = "todo.json";

// The application's data folder.
QString support();
// Makes the folder and its missing parents; a failure shows in the next write.
void ensureDir(const QString& path);
// Replaces the file whole or not at all; the system's reason when it could not.
std::optional<QString> write(const QString& path, const QByteArray& bytes);

} // namespace WidgetFiles
