#include "Tovo/replies/ReplyWindow.h"

#include "Tovo/replies/ReplyModel.h"
#include "Tovo/replies/ReplySheet.h"
#include "ui/OmbryFront.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

namespace {

constexpr int kWidth = 380;  // pt of content
constexpr int kHeight = 300; // pt at creation; the sheet's own height wins

QPointer<QWidget>& stored()
{
    static QPointer<QWidget> window;
    return window;
}

} // namespace

namespace ReplyWindow {

ReplyModel& model()
{
    static ReplyModel* instance = new ReplyModel(QCoreApplication::instance());
    return *instance;
}

QWidget* window()
{
    return stored().data();
}

std::function<void(const ReplyDTO&)>& drafts()
{
    static std::function<void(const ReplyDTO&)> hook;
    return hook;
}

void show(const ReplyDTO& reply)
{
    ReplyModel& m = model();
    m.setReply(reply);
    m.setError(std::nullopt); // busy keeps its value: a running call still lands here
    if (!stored()) {
        // titled and closable; neither resizable nor minimisable
        auto* w = new QWidget(nullptr, Qt::Window | Qt::WindowTitleHint |
                                           Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
        w->setWindowTitle(QStringLiteral("Buyer reply"));
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        auto* layout = new QVBoxLayout(w);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSizeConstraint(QLayout::SetFixedSize);
        ReplySheet::Services services;
        services.close = [w = QPointer<QWidget>(w)] {
            if (w) {
                w->close();
                OmbryFront::settle();
            }
        };
        layout->addWidget(new ReplySheet(m, services, w));
        w->resize(kWidth, kHeight);
        w->adjustSize();
        // centred once: later shows keep the place the user left it at
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            w->move(screen->availableGeometry().center() - w->rect().center());
        stored() = w;
    }
    OmbryFront::bring(stored());
}

} // namespace ReplyWindow
