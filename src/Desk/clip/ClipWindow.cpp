#include "Desk/clip/ClipWindow.h"

#include "Desk/clip/ClipSheet.h"
#include "history/ClipboardModel.h"
#include "ui/KeptWindow.h"
#include "ui/OmbryFront.h"

#include <QPointer>
#include <QWidget>

namespace {

QPointer<QWidget>& stored()
{
    static QPointer<QWidget> window;
    return window;
}

} // namespace

namespace ClipWindow {

QWidget* window()
{
    return stored().data();
}

void show()
{
    ClipboardModel::shared().start();
    if (!stored())
        stored() = KeptWindow::make(
            {.title = QStringLiteral("Clipboard"), .size = QSize(420, 480), .resizable = true},
            [](QWidget* w) { return new ClipSheet({}, w); });
    OmbryFront::bring(stored());
}

} // namespace ClipWindow
