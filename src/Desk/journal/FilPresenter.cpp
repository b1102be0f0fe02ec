#include "Desk/journal/FilPresenter.h"

#include "Desk/calendar/CalendarModel.h"
#include "pills/TovoPills.h"
#include "privacy/Sensitive.h"
#include "privacy/VeilCenter.h"

#include <QLocale>

namespace FilPresenter {

FilHooks& hooks()
{
    static FilHooks h;
    return h;
}

namespace {

std::optional<ReplyDTO> liveReply(const FilRow& row)
{
    if (!row.ref || !hooks().reply)
        return std::nullopt;
    return hooks().reply(*row.ref);
}

} // namespace

PillContent pill(const FilRow& row)
{
    return pill(row, !VeilCenter::shared().reasons().empty());
}

PillContent pill(const FilRow& row, bool veiled)
{
    QString title = row.title;
    QString line = row.line;
    if (row.kind == QLatin1String("reply")) {
        if (const std::optional<ReplyDTO> reply = liveReply(row))
            title = QStringLiteral("Buyer reply · ") + Sensitive::name(reply->who(), veiled);
    } else if (row.kind == QLatin1String("meeting") && row.ref) {
        if (const std::optional<DeskEvent> event = CalendarModel::shared().event(*row.ref)) {
            if (veiled)
                title = QStringLiteral("Meeting");
            else
                title = event->title.isEmpty() ? QStringLiteral("(no title)") : event->title;
        }
    }
    if (veiled && (row.kind == QLatin1String("reply") || row.kind == QLatin1String("lead") ||
                   row.kind == QLatin1String("site")))
        line.clear();
    QStringList shown{clock(row.t)};
    if (!line.isEmpty())
        shown << line;
    return NotePill{.id = QStringLiteral("fil.") + row.id,
                    .title = title,
                    .line = shown.join(QStringLiteral(" · ")),
                    .symbol = row.symbol,
                    .tint = NotePill::Tint::plain,
                    .action = {},
                    .rank = 1,
                    .keepText = false};
}

QString clock(const QDateTime& t)
{
    return QLocale(QStringLiteral("en_GB")).toString(t.toLocalTime(), QStringLiteral("HH:mm"));
}

void open(const FilRow& row)
{
    const PillActions& actions = TovoPills::shared().actions;
    const auto call = [](const auto& hook, auto&&... args) {
        if (hook)
            hook(args...);
    };
    if (row.kind == QLatin1String("reply")) {
        if (const std::optional<ReplyDTO> reply = liveReply(row))
            call(hooks().openReply, *reply);
        else
            call(hooks().openAccount);
    } else if (row.kind == QLatin1String("meeting")) {
        if (row.ref)
            call(hooks().openMeeting, *row.ref);
    } else if (row.kind == QLatin1String("site")) {
        call(actions.showSites);
    } else if (row.kind == QLatin1String("lane")) {
        call(actions.openAI);
    }
}

} // namespace FilPresenter
