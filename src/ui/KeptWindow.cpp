#include "ui/KeptWindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

QWidget* KeptWindow::make(const Options& options,
                          const std::function<QWidget*(QWidget* window)>& make)
{
    Qt::WindowFlags flags =
        Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint;
    if (options.resizable)
        flags |= Qt::WindowMaximizeButtonHint;
    auto* w = new QWidget(nullptr, flags);
    w->setWindowTitle(options.title);
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    auto* layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    if (!options.resizable)
        layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(make(w));
    w->resize(options.size);
    if (!options.resizable)
        w->adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        w->move(screen->availableGeometry().center() - w->rect().center());
    return w;
}
