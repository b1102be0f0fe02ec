#pragma once

#include "Desk/calendar/PhotoEventsModel.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QFileDialog;
class QWidget;

// The one "Photo → Calendar" window over the one photo model: made on the
// first show, kept for the life of the application; each show reads its file
// afresh into the same model.
namespace PhotoEventsWindow {

inline const QString kMessage = QStringLiteral("Choose a photo or a PDF with a date in it");
inline const QString kTitle = QStringLiteral("Photo → Calendar");

PhotoEventsModel& model();
QWidget* window(); // none until the first show

// Brings the window forward and starts reading the file into it.
void show(const QString& path);
// Asks for an image or a PDF, then shows it; a cancel leaves nothing shown.
void choose();

// Blocking: the text lines of the picture or first PDF page; none when the
// file gives no picture.
std::optional<QStringList> readLines(const QString& path);
// The services of the application: the system's calendar store, the lines
// read on a worker thread and handed back queued on the GUI thread, today's
// dates in this computer's zone.
PhotoEventsServices systemServices();

// Runs the open dialog and gives the chosen file; empty: modally, for the
// user. Tests answer in the user's place.
std::function<std::optional<QString>(QFileDialog&)>& runDialog();

} // namespace PhotoEventsWindow
