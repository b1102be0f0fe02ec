#include "Desk/calendar/DeskWindow.h"

#include "Desk/calendar/CalendarModel.h"
#include "Desk/calendar/views/DeskSheet.h"
#include "Desk/notion/NotionModel.h"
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

namespace DeskWindow {

QWidget* window()
{
    return stored().data();
}

void show()
{
    CalendarModel::shared().start();
    NotionModel::shared().refresh(true);
    if (!stored())
        stored() = KeptWindow::make({.title = QStringLiteral("Calendar"), .size = QSize(400, 460)},
                                    [](QWidget* w) { return new DeskSheet({}, w); });
    OmbryFront::bring(stored());
}

} // namespace DeskWindow
