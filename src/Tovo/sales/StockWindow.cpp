#include "Tovo/sales/StockWindow.h"

#include "Tovo/sales/StockModel.h"
#include "Tovo/sales/views/StockSheet.h"
#include "ui/KeptWindow.h"
#include "ui/OmbryFront.h"

#include <QPointer>
#include <QWidget>

namespace {

constexpr int kSide = 520; // pt, the content at creation

QPointer<QWidget>& stored()
{
    static QPointer<QWidget> window;
    return window;
}

} // namespace

namespace StockWindow {

QWidget* window()
{
    return stored().data();
}

void show()
{
    if (!stored())
        stored() = KeptWindow::make(
            {.title = QStringLiteral("Units"), .size = QSize(kSide, kSide), .resizable = true},
            [](QWidget* w) { return new StockSheet({}, w); });
    OmbryFront::bring(stored());
    StockModel::shared().load();
}

} // namespace StockWindow
