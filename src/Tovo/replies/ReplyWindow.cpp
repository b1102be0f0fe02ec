#include "Tovo/replies/ReplyWindow.h"

#include "Tovo/replies/ReplyModel.h"
#include "Tovo/replies/ReplySheet.h"
#include "base/Guarded.h"
#include "ui/OmbryFront.h"

#include <QWidget>

namespace ReplyWindow {

KeptWindow::Of<ReplyModel>& shared()
{
    // 380 pt of content; the sheet's own height wins over the 300 pt at creation
    static KeptWindow::Of<ReplyModel> window(
        {.title = QStringLiteral("Buyer reply"), .size = QSize(380, 300)},
        [](ReplyModel& m, QWidget* w) {
            ReplySheet::Services services;
            services.close = guarded(w, [w] {
                w->close();
                OmbryFront::settle();
            });
            return new ReplySheet(m, services, w);
        });
    return window;
}

std::function<void(const ReplyDTO&)>& drafts()
{
    static std::function<void(const ReplyDTO&)> hook;
    return hook;
}

void show(const ReplyDTO& reply)
{
    ReplyModel& m = shared().model();
    m.setReply(reply);
    m.setError(std::nullopt); // busy keeps its value: a running call still lands here
    shared().show();
}

} // namespace ReplyWindow
