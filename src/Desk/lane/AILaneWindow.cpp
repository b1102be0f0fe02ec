#include "Desk/lane/AILaneWindow.h"

#include "Desk/lane/AILane.h"
#include "Desk/lane/AILaneSheet.h"
#include "ui/KeptWindow.h"
#include "ui/OmbryFront.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace {

QPointer<QWidget>& stored()
{
    static QPointer<QWidget> window;
    return window;
}

// Closing only hides the window; the lane's 10 s reads stop with it.
class Closing final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Close)
            AILane::shared().windowClosed();
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

namespace AILaneWindow {

QWidget* window()
{
    return stored().data();
}

void show()
{
    if (!stored()) {
        stored() = KeptWindow::make({.title = QStringLiteral("Claude sessions"),
                                     .size = QSize(520, 520),
                                     .resizable = true},
                                    [](QWidget* w) { return new AILaneSheet(w); });
        stored()->installEventFilter(new Closing(stored()));
    }
    OmbryFront::bring(stored());
    AILane::shared().windowOpened();
}

} // namespace AILaneWindow
