#pragma once

#include <QSize>
#include <QString>

#include <functional>

class QWidget;

// A tool window made on its first show and kept for the life of the
// application: titled and closable, never minimisable, hidden (not
// destroyed) when closed, and centred on the primary screen once, when made,
// so later shows keep the place the user left it at.
namespace KeptWindow {

struct Options
{
    QString title;
    QSize size;             // pt at creation
    bool resizable = false; // a fixed window takes its content's own size
};

// The window with the content `make` builds for it, laid out edge to edge.
QWidget* make(const Options& options, const std::function<QWidget*(QWidget* window)>& make);

} // namespace KeptWindow
