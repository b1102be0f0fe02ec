#include "Tovo/sales/SitesWindow.h"

#include "Tovo/sales/SitesModel.h"
#include "Tovo/sales/views/SitesSheet.h"
#include "base/Log.h"
#include "ui/KeptWindow.h"
#include "ui/OmbryFront.h"

#include <QPointer>
#include <QWidget>

namespace {

constexpr QSize kSize(560, 520); // pt, the content at creation

QPointer<QWidget>& stored()
{
    static QPointer<QWidget> window;
    return window;
}

} // namespace

namespace SitesWindow {

QWidget* window()
{
    return stored().data();
}

void show()
{
    if (!stored())
        stored() = KeptWindow::make(
            {.title = QStringLiteral("Construction"), .size = kSize, .resizable = true},
            [](QWidget* w) { return new SitesSheet({}, w); });
    OmbryFront::bring(stored());
    logLine("[sites]", QStringLiteral("construction window shown"));
    SitesModel::shared().load();
}

} // namespace SitesWindow
