#include "Tovo/sales/LeadWindow.h"

#include "Tovo/sales/LeadCardModel.h"
#include "Tovo/sales/views/LeadCard.h"
#include "base/Log.h"
#include "ui/KeptWindow.h"
#include "ui/OmbryFront.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

namespace {

constexpr int kWidth = 380;  // pt of content
constexpr int kHeight = 300; // pt at creation; the card's own height wins

QPointer<QWidget>& stored()
{
    static QPointer<QWidget> window;
    return window;
}

} // namespace

namespace LeadWindow {

LeadCardModel& model()
{
    static LeadCardModel* instance = new LeadCardModel(QCoreApplication::instance());
    return *instance;
}

QWidget* window()
{
    return stored().data();
}

void show(const LeadDTO& lead)
{
    LeadCardModel& m = model();
    m.setLead(lead);
    m.setNote(std::nullopt);
    if (!stored())
        stored() = KeptWindow::make(
            {.title = QStringLiteral("Website enquiry"), .size = QSize(kWidth, kHeight)},
            [&m](QWidget* w) { return new LeadCard(m, {}, w); });
    OmbryFront::bring(stored());
    logLine("[leads]", QStringLiteral("enquiry window shown"));
}

} // namespace LeadWindow
