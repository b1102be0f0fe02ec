#include "Tovo/health/views/HealthWindow.h"

#include "Tovo/health/HealthModel.h"
#include "Tovo/health/views/HealthSheet.h"
#include "ui/KeptWindow.h"
#include "ui/OmbryFront.h"

#include <QPointer>
#include <QWidget>

namespace {

constexpr QSize kSize(460, 520); // pt, the content at creation

QPointer<QWidget>& stored()
{
    static QPointer<QWidget> window;
    return window;
}

} // namespace

namespace HealthWindow {

QWidget* window()
{
    return stored().data();
}

void show()
{
    if (!stored())
        stored() = KeptWindow::make(
            {.title = QStringLiteral("Connection"), .size = kSize, .resizable = true},
            [](QWidget* w) { return new HealthSheet({}, w); });
    OmbryFront::bring(stored());
    HealthModel::shared().check();
}

} // namespace HealthWindow
