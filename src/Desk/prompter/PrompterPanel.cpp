#include "Desk/prompter/PrompterPanel.h"

#include "Desk/prompter/Prompter.h"
#include "Desk/prompter/PrompterEditor.h"
#include "Desk/prompter/views/PrompterView.h"
#include "ui/ShyPanel.h"

#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

namespace PrompterPanel {
namespace {

ShyPanel& shy();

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

ShyPanel& shy()
{
    static ShyPanel panel(
        {.make = make,
         .screen = [] { return links().notchScreen ? links().notchScreen() : nullptr; },
         .origin = origin,
         .seen = seen});
    return panel;
}

} // namespace

Links& links()
{
    static Links l;
    return l;
}

QWidget* panel()
{
    return shy().panel();
}

QPoint origin(const QRect& frame, const QRect& available)
{
    // Linux screens have no camera housing: the top bar alone sets the inset
    const int top = std::max(available.top() - frame.top(), 0);
    return {frame.left() + frame.width() / 2 - PrompterView::kWidth / 2, frame.top() + top + 6};
}

void show()
{
    shy().show();
}

void orderOut()
{
    shy().orderOut();
}

void shareChanged()
{
    shy().shareChanged();
}

} // namespace PrompterPanel
