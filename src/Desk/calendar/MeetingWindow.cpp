#include "Desk/calendar/MeetingWindow.h"

#include "Desk/calendar/CalendarModel.h"
#include "Desk/calendar/MeetingCardHooks.h"
#include "Desk/calendar/MeetingCardModel.h"
#include "Desk/calendar/views/MeetingCard.h"
#include "settings/ModeRules.h"
#include "ui/KeptWindow.h"
#include "ui/OmbryFront.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

namespace {

QPointer<QWidget>& stored()
{
    static QPointer<QWidget> window;
    return window;
}

} // namespace

namespace MeetingWindow {

MeetingCardModel& model()
{
    static QPointer<MeetingCardModel> instance;
    if (!instance)
        instance = new MeetingCardModel(QCoreApplication::instance());
    return *instance;
}

QWidget* window()
{
    return stored().data();
}

void show(const QString& eventID)
{
    model().setEventID(eventID);
    if (!stored())
        stored() = KeptWindow::make({.title = QStringLiteral("Meeting"), .size = QSize(400, 360)},
                                    [](QWidget* w) { return new MeetingCard(model(), {}, w); });
    OmbryFront::bring(stored());
    if (OmbryModes::current() != OmbryMode::full &&
        ModeRules::fullOnly().contains(ModeRules::Extra::tovo))
        return;
    const std::optional<DeskEvent> event = CalendarModel::shared().event(eventID);
    if (!event)
        return;
    if (const auto& shown = MeetingCardHooks::shared().shown)
        shown(*event);
}

} // namespace MeetingWindow
