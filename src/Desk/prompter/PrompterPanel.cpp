#include "Desk/prompter/PrompterPanel.h"

#include "Desk/prompter/Prompter.h"
#include "Desk/prompter/PrompterEditor.h"
#include "Desk/prompter/views/PrompterView.h"
#include "platform/WindowActivation.h"

#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

namespace PrompterPanel {
namespace {

QPointer<QWidget>& stored()
{
    static QPointer<QWidget> panel;
    return panel;
}

// Shown by the user, hidden only while the screen is seen.
bool& heldBack()
{
    static bool held = false;
    return held;
}

bool seen()
{
    const Links& l = links();
    return l.screenSeen && l.screenSeen();
}

QWidget* make()
{
    auto* w = new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                       Qt::WindowDoesNotAcceptFocus);
    w->setAttribute(Qt::WA_TranslucentBackground);
    w->setAttribute(Qt::WA_ShowWithoutActivating);
    w->setAttribute(Qt::WA_X11DoNotAcceptFocus);
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->setWindowTitle(QStringLiteral("Prompter"));
    auto* layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(
        new PrompterView(Prompter::shared(),
                         {.edit = [] { PrompterEditor::show(); }, .close = [] { orderOut(); }}, w));
    w->setFixedSize(PrompterView::kWidth, PrompterView::kHeight);
    return w;
}

void place(QWidget* w)
{
    const Links& l = links();
    const QScreen* screen = l.notchScreen ? l.notchScreen() : nullptr;
    if (screen)
        w->move(origin(screen->geometry(), screen->availableGeometry()));
}

void front(QWidget* w)
{
    w->show();
    w->raise();
    WindowActivation::requestEveryDesktop(w->windowHandle());
}

} // namespace

Links& links()
{
    static Links l;
    return l;
}

QWidget* panel()
{
    return stored().data();
}

QPoint origin(const QRect& frame, const QRect& available)
{
    // Linux screens have no camera housing: the top bar alone sets the inset
    const int top = std::max(available.top() - frame.top(), 0);
    return {frame.left() + frame.width() / 2 - PrompterView::kWidth / 2, frame.top() + top + 6};
}

void show()
{
    if (!stored())
        stored() = make();
    QWidget* w = stored();
    place(w);
    if (seen()) {
        heldBack() = true;
        return;
    }
    heldBack() = false;
    front(w);
}

void orderOut()
{
    heldBack() = false;
    if (QWidget* w = stored())
        w->hide();
}

void shareChanged()
{
    QWidget* w = stored();
    if (!w)
        return;
    if (seen()) {
        if (w->isVisible()) {
            w->hide();
            heldBack() = true;
        }
        return;
    }
    if (!heldBack())
        return;
    heldBack() = false;
    front(w);
}

} // namespace PrompterPanel
