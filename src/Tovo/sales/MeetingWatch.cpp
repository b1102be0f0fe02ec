#include "Tovo/sales/MeetingWatch.h"

#include "Desk/DeskEvent.h"
#include "base/Log.h"

#include <QCoreApplication>
#include <QPointer>

MeetingWatch& MeetingWatch::shared()
{
    static QPointer<MeetingWatch> instance;
    if (!instance)
        instance = new MeetingWatch(QCoreApplication::instance());
    return *instance;
}

MeetingWatch::MeetingWatch(QObject* parent)
    : BuyerSource(parent)
{}

BuyerMatch MeetingWatch::match(const QString&) const
{
    return BuyerMatch::nobody();
}

std::optional<MeetingBrief> MeetingWatch::brief(const QString&) const
{
    return std::nullopt;
}

void MeetingWatch::choose(const QString& eventID, const std::optional<QString>&)
{
    // no match is kept, so there is no choice to remember yet
    Log::line("[desk]", QStringLiteral("no buyer index: choice for %1 not kept").arg(eventID));
}

void MeetingWatch::fetchBrief(const DeskEvent&)
{
    // a brief is read only for a matched buyer, and nothing is matched
}
