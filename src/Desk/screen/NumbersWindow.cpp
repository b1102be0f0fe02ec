#include "Desk/screen/NumbersWindow.h"

#include "Desk/screen/NumberGrab.h"
#include "Desk/screen/NumbersCard.h"
#include "base/Guarded.h"
#include "history/ClipboardModel.h"
#include "notch/NotchScreen.h"
#include "ui/FloatingCard.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>

namespace {

QPointer<QWidget>& panel()
{
    static QPointer<QWidget> window;
    return window;
}

QWidget* make()
{
    return FloatingCard::makePanel(QStringLiteral("Numbers"), QSize(360, 200), false);
}

} // namespace

namespace NumbersWindow {

QWidget* window()
{
    return panel().data();
}

void show(const QStringList& numbers)
{
    const QStringList rows = numbers.mid(0, maxRows);
    if (!panel())
        panel() = make();
    QWidget* w = panel();
    FloatingCard::setCard(
        w,
        new NumbersCard(rows,
                        {.close = guarded(w, &QWidget::hide),
                         .whatsapp = [](const QString& number) { NumberGrab::whatsapp(number); },
                         .copy = [](const QString& text) { ClipboardModel::shared().copy(text); }},
                        w));
    const QSize size(NumbersCard::width, NumbersCard::height(int(rows.size())));
    w->setFixedSize(size);
    QScreen* screen = NotchScreen::current();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect frame = screen->geometry();
        w->move(frame.center().x() + 1 - size.width() / 2, frame.top() + 60);
    }
    w->show();
    w->raise();
}

} // namespace NumbersWindow
