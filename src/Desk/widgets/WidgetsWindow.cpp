#include "Desk/widgets/WidgetsWindow.h"

#include "Desk/widgets/DeskNotes.h"
#include "Desk/widgets/DeskTodos.h"
#include "Desk/widgets/WidgetsView.h"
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

namespace WidgetsWindow {

QWidget* window()
{
    return stored().data();
}

void show()
{
    DeskNotes::shared().load();
    DeskTodos::shared().load();
    if (!stored())
        stored() = KeptWindow::make({.title = QStringLiteral("Notes & Timers"),
                                     .size = QSize(WidgetsView::kWidth, WidgetsView::kHeight)},
                                    [](QWidget* w) { return new WidgetsView({}, w); });
    OmbryFront::bring(stored());
}

} // namespace WidgetsWindow
