#include "Tovo/live/ReplySources.h"

#include "Tovo/live/FuseRules.h"
#include "privacy/Sensitive.h"

namespace StageSources {
namespace {

constexpr double kWindow = 86400; // s the lip measures
constexpr qint64 kRipe = 7200;    // s left when a reply turns amber and ripens
constexpr double kHandling = 600; // s to write an answer

} // namespace

QList<StageItem> replies(const QList<ReplyDTO>& replies, bool veiled, const QDateTime& now)
{
    QList<StageItem> items;
    for (const ReplyDTO& r : replies) {
        if (r.done.value_or(false))
            continue;
        const std::optional<Fuse> fuse = FuseRules::fuse(r.windowEndsAt, now);
        if (!fuse)
            continue;
        StageItem item;
        item.id = QStringLiteral("reply:") + r.id;
        item.cls = StageClass::business;
        item.title = Sensitive::name(r.who(), veiled);
        item.line = FuseRules::leftText(*fuse) + QStringLiteral(" to reply free");
        item.symbol = QStringLiteral("bubble.left.fill");
        item.tint = fuse->left < kRipe ? NotePill::Tint::amber : NotePill::Tint::plain;
        item.deadline = fuse->endsAt;
        item.window = kWindow;
        item.ripeAt = fuse->endsAt.addSecs(-kRipe);
        item.handling = kHandling;
        item.pill = PillContent(r);
        items.append(item);
    }
    return items;
}

} // namespace StageSources
