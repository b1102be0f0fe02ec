#include "Desk/journal/FilWindow.h"

#include "Desk/journal/FilSheet.h"
#include "Desk/journal/FilStore.h"
#include "ui/KeptWindow.h"
#include "ui/OmbryFront.h"

#include <QPointer>
#include <QWidget>

namespace FilWindow {
namespace {

QPointer<QWidget>& stored()
{
    static QPointer<QWidget> window;
    return window;
}

} // namespace

QWidget* window()
{
    return stored().data();
}

void show()
{
    FilStore::shared().load();
    if (!stored())
        stored() = KeptWindow::make(
            {.title = QStringLiteral("Last 24 h"), .size = QSize(520, 520), .resizable = true},
            [](QWidget* w) { return new FilSheet(w); });
    OmbryFront::bring(stored());
}

} // namespace FilWindow
