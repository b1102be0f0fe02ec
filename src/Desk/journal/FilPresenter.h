#pragma once

#include "Desk/journal/FilRow.h"
#include "pills/PillContent.h"

#include <QDateTime>
#include <QString>

class QGraphicsObject;

#include <functional>
#include <optional>

// What the journal reaches of the account, filled by the Desk's setup; an
// empty hook finds no reply and opens nothing.
struct FilHooks
{
    std::function<std::optional<ReplyDTO>(const QString& id)> reply; // in the live feed now
    std::function<void(const ReplyDTO&)> openReply;
    std::function<void()> openAccount;
    std::function<void(const QString& eventID)> openMeeting;
    // The notch's own pill view of a content, whose tap calls onTap; empty:
    // the pill area shows the pill's title as text.
    std::function<QGraphicsObject*(const PillContent&, std::function<void()> onTap)> pillView;
};

// How a journal row is shown again and what it reopens. Texts are looked up
// afresh and masked while the veil is up, so the rows hold no names.
namespace FilPresenter {

FilHooks& hooks();

// The row as a note pill: current words where the source still has them.
PillContent pill(const FilRow& row);
// The same with the veil given.
PillContent pill(const FilRow& row, bool veiled);
// "HH:mm" in the local zone.
QString clock(const QDateTime& t);
// Reopens the row's source; kinds without one do nothing.
void open(const FilRow& row);

} // namespace FilPresenter
