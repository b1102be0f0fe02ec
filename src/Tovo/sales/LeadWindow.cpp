#include "Tovo/sales/LeadWindow.h"

#include "Tovo/sales/LeadCardModel.h"
#include "Tovo/sales/views/LeadCard.h"
#include "base/Log.h"

#include <QWidget>

namespace LeadWindow {

KeptWindow::Of<LeadCardModel>& shared()
{
    // 380 pt of content; the card's own height wins over the 300 pt at creation
    static KeptWindow::Of<LeadCardModel> window(
        {.title = QStringLiteral("Website enquiry"), .size = QSize(380, 300)},
        [](LeadCardModel& m, QWidget* w) { return new LeadCard(m, {}, w); });
    return window;
}

void show(const LeadDTO& lead)
{
    LeadCardModel& m = shared().model();
    m.setLead(lead);
    m.setNote(std::nullopt);
    shared().show();
    logLine("[leads]", QStringLiteral("enquiry window shown"));
}

} // namespace LeadWindow
