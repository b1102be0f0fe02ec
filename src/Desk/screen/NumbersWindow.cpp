#include "Desk/screen/NumbersWindow.h"

#include "Desk/screen/NumberGrab.h"
#include "Desk/screen/NumbersCard.h"
#include "history/ClipboardModel.h"

#include <QGuiApplication>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

namespace {

QPointer<QWidget>& panel()
{
    static QPointer<QWidget> window;
    return window;
}

QWidget* make()
{
    // on every desktop, never in the task bar, never taking the focus
    auto* w =
        new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                 Qt::WindowDoesNotAcceptFocus | Qt::X11BypassWindowManagerHint);
    w->setAttribute(Qt::WA_TranslucentBackground);
    w->setAttribute(Qt::WA_ShowWithoutActivating);
    w->setAttribute(Qt::WA_X11DoNotAcceptFocus);
    w->setWindowTitle(QStringLiteral("Numbers"));
    w->resize(360, 200);
    auto* layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    return w;
}

} // namespace

namespace NumbersWindow {

Services& services()
{
    static Services s;
    return s;
}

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
    QLayout* layout = w->layout();
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* old = item->widget()) {
            old->hide();
            old->deleteLater();
        }
        delete item;
    }
    const QPointer<QWidget> self(w);
    layout->addWidget(
        new NumbersCard(rows,
                        {.close =
                             [self] {
                                 if (self)
                                     self->hide();
                             },
                         .whatsapp = [](const QString& number) { NumberGrab::whatsapp(number); },
                         .copy = [](const QString& text) { ClipboardModel::shared().copy(text); }},
                        w));
    const QSize size(NumbersCard::width, NumbersCard::height(int(rows.size())));
    w->setFixedSize(size);
    QScreen* screen = services().screen ? services().screen() : nullptr;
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
