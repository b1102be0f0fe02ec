#include "cards/AlertRules.h"

#include "Desk/calendar/MeetingPillText.h"
#include "Tovo/sales/LeadRules.h"
#include "Tovo/sales/SiteRules.h"
#include "cards/views/TovoPillView.h"
#include "pills/TovoPillView.h"
#include "privacy/Sensitive.h"
#include "ui/Font.h"

#include <QFontMetricsF>

#include <algorithm>

namespace AlertRules {

namespace {

struct FaceOf
{
    bool veiled;
    QDateTime now;

    AlertFace operator()(const ReplyDTO& reply) const
    {
        return {.symbol = QStringLiteral("bubble.left.fill"),
                .title = Sensitive::name(reply.who(), veiled),
                // the message itself never shows under the veil
                .line = veiled ? QString() : TovoPillView::firstWords(reply.text, reply.type),
                .tappable = true};
    }
    AlertFace operator()(const MeetingPill& meeting) const
    {
        QString title = meeting.title.isEmpty() ? QStringLiteral("(no title)") : meeting.title;
        if (veiled)
            title = QStringLiteral("Meeting");
        return {.symbol =
                    meeting.hasLink ? QStringLiteral("video.fill") : QStringLiteral("calendar"),
                .title = title,
                .line = MeetingPillText::line(meeting, veiled, now),
                .primary = meeting.phase == DeskClock::Phase::starting,
                .tappable = true};
    }
    AlertFace operator()(const LeadDTO& lead) const
    {
        const bool named = lead.name && !lead.name->isEmpty();
        const QString name =
            Sensitive::name(named ? *lead.name : QStringLiteral("someone"), veiled);
        QStringList parts;
        if (lead.project && !lead.project->isEmpty())
            parts << *lead.project;
        parts << LeadRules::ago(lead.receivedAt, now); // "—" without a time, never empty
        if (lead.hasPhone.value_or(false))
            parts << QStringLiteral("tap for WhatsApp");
        return {.symbol = QStringLiteral("envelope.badge.fill"),
                .title = QStringLiteral("New enquiry · ") + name,
                .line = parts.join(QStringLiteral(" · ")),
                .primary = true,
                .tappable = true};
    }
    AlertFace operator()(const PowerPill& power) const
    {
        return {.symbol = power.symbol, .title = power.title, .line = power.line};
    }
    AlertFace operator()(const SitePill& site) const
    {
        return {.symbol = QStringLiteral("building.2.fill"),
                .title = site.title,
                .line = SiteRules::pillLine(site, veiled),
                .tappable = true};
    }
    AlertFace operator()(const LanePill& lane) const
    {
        return {.symbol = lane.symbol,
                .title = lane.title,
                .line = lane.line,
                .primary = lane.symbol == QLatin1String("hand.raised.fill"),
                .tappable = true};
    }
    AlertFace operator()(const NotePill& note) const
    {
        const bool acts = note.action.kind != NotePill::Action::Kind::none;
        AlertFace face{.symbol = note.symbol,
                       .title = note.title,
                       .line = note.line,
                       .primary = note.tint == NotePill::Tint::amber,
                       .tappable = acts};
        if (acts)
            face.action = note.action;
        return face;
    }
    AlertFace operator()(const LensPill&) const
    {
        // the row's hook, so the band and the row show one peek line
        const auto& lensLine = TovoPillRow::texts().lensLine;
        const std::optional<QString> peek = lensLine ? lensLine(veiled) : std::nullopt;
        return {.symbol = QStringLiteral("text.magnifyingglass"),
                .title = peek.value_or(QString()),
                .tappable = true};
    }
};

double wordsWidth(const QString& text, double size)
{
    if (text.isEmpty())
        return 0;
    return QFontMetricsF(Font::ui(size, Font::Weight::medium)).horizontalAdvance(text);
}

} // namespace

AlertFace face(const PillContent& content, bool veiled, const QDateTime& now)
{
    return std::visit(FaceOf{veiled, now}, content);
}

double textWidth(const AlertFace& face)
{
    return std::max(wordsWidth(face.title, 13), wordsWidth(face.line, 11));
}

QStringList lineRows(const QString& line, double width)
{
    constexpr qsizetype kRows = 2;
    const QFontMetricsF fm(Font::ui(11, Font::Weight::medium));
    if (fm.horizontalAdvance(line) <= width)
        return {line};
    QStringList rows;
    QString row;
    for (const QString& word : line.split(u' ', Qt::SkipEmptyParts)) {
        const QString longer = row.isEmpty() ? word : row + u' ' + word;
        if (!row.isEmpty() && fm.horizontalAdvance(longer) > width) {
            rows << row;
            row = word;
        } else {
            row = longer;
        }
    }
    rows << row;
    if (rows.size() > kRows) // the rest shares the last row
        rows = rows.mid(0, kRows - 1) << rows.mid(kRows - 1).join(u' ');
    for (QString& r : rows) // a word longer than a row, or the rest, ends cut
        r = fm.elidedText(r, Qt::ElideRight, width);
    return rows;
}

} // namespace AlertRules
