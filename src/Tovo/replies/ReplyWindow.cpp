#include "Tovo/replies/ReplyWindow.h"

#include "Tovo/replies/ReplyModel.h"
#include "Tovo/replies/ReplySheet.h"
#include "ui/KeptWindow.h"
#include "ui/OmbryFront.h"

#include <QCoreApplication>
#include <QPointer>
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
    if (!stored())
        stored() = KeptWindow::make(
            {.title = QStringLiteral("Buyer reply"), .size = QSize(kWidth, kHeight)},
            [&m](QWidget* w) {
                ReplySheet::Services services;
                services.close = [w = QPointer<QWidget>(w)] {
                    if (w) {
                        w->close();
                        OmbryFront::settle();
                    }
                };
                return new ReplySheet(m, services, w);
            });
    OmbryFront::bring(stored());
}

} // namespace ReplyWindow
