#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QFileDialog;
class QWidget;
class SlipModel;

// The one "Transfer slip" window over the one slip model: made on the first
// show, centred once, kept for the life of the application. Every show
// brings it forward and reads the file afresh.
namespace SlipWindow {

inline const QString kMessage = QStringLiteral("Choose a bank transfer slip (image or PDF)");

SlipModel& model();
QWidget* window(); // none until the first show

// Brings the window forward and starts reading `url` into it.
void show(const QUrl& url);
// Asks for an image or a PDF, then shows it; a cancel leaves nothing shown.
void choose();

// The open dialog's filter: the pictures Qt reads, and PDF.
QString nameFilter();
// Runs the open dialog and gives the chosen file; empty: modally, for the
// user. Tests answer in the user's place.
std::function<std::optional<QUrl>(QFileDialog&)>& runDialog();

} // namespace SlipWindow
