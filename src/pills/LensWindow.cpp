#include "pills/LensWindow.h"

#include "ui/OmbryFront.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

namespace {

constexpr int kWidth = 380;  // pt, the content
constexpr int kHeight = 320; // pt

QPointer<QWidget>& stored()
{
    static QPointer<QWidget> window;
    return window;
}

} // namespace

namespace LensWindow {

std::function<QWidget*(QWidget* parent)>& card()
{
    static std::function<QWidget*(QWidget*)> factory;
    return factory;
}

QWidget* window()
{
    return stored().data();
}

void show()
{
    if (!stored()) {
        // titled and closable; neither resizable nor minimisable
        auto* w = new QWidget(nullptr, Qt::Window | Qt::WindowTitleHint |
                                           Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
        w->setWindowTitle(QStringLiteral("TOVO lens"));
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        auto* layout = new QVBoxLayout(w);
        layout->setContentsMargins(0, 0, 0, 0);
        if (card())
            if (QWidget* content = card()(w))
                layout->addWidget(content);
        w->setFixedSize(kWidth, kHeight);
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            w->move(screen->availableGeometry().center() - w->rect().center());
        stored() = w;
    }
    OmbryFront::bring(stored());
}

} // namespace LensWindow
