#include "Desk/calls/SubtitlePanel.h"

#include "Desk/calls/Subtitles.h"
#include "Desk/calls/views/SubtitleView.h"
#include "privacy/VeilCenter.h"
#include "privacy/VeilRules.h"
#include "ui/ShyPanel.h"

#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

namespace SubtitlePanel {
namespace {

ShyPanel& shy();

VeilCenter& veil()
{
    return links().veil ? *links().veil : VeilCenter::shared();
}

// Follows whichever veil the links name now.
void watchVeil()
{
    static QPointer<VeilCenter> watched;
    static QMetaObject::Connection connection;
    VeilCenter* v = &veil();
    if (watched == v)
        return;
    QObject::disconnect(connection);
    watched = v;
    connection = QObject::connect(v, &VeilCenter::reasonsChanged, v, &shareChanged);
}

bool seen()
{
    return VeilRules::screenSeen(veil().reasons());
}

QWidget* make()
{
    auto* w =
        new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                 Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput);
    w->setAttribute(Qt::WA_TranslucentBackground);
    w->setAttribute(Qt::WA_ShowWithoutActivating);
    w->setAttribute(Qt::WA_X11DoNotAcceptFocus);
    w->setAttribute(Qt::WA_TransparentForMouseEvents);
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->setWindowTitle(QStringLiteral("Subtitles"));
    auto* layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new SubtitleView(Subtitles::shared(), w));
    w->setFixedSize(SubtitleView::kWidth, SubtitleView::kHeight);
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

bool heldBack()
{
    return shy().heldBack();
}

QPoint origin(const QRect& frame, const QRect& available)
{
    // Linux screens have no camera housing: the top bar alone sets the inset
    const int top = std::max(available.top() - frame.top(), 0);
    return {frame.left() + frame.width() / 2 - SubtitleView::kWidth / 2, frame.top() + top + 8};
}

void show()
{
    watchVeil();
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

} // namespace SubtitlePanel
