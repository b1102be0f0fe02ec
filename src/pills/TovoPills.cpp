#include "pills/TovoPills.h"

#include "pills/StageCore.h"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kReofferDelay = 0.4; // s after a dismiss
constexpr double kKeepLeft = 0.5;     // s a stepped-back pill needs left to come back
constexpr double kMinBack = 3;        // s a stepped-back pill shows at least

} // namespace

TovoPills& TovoPills::shared()
{
    static QPointer<TovoPills> instance;
    if (!instance)
        instance = new TovoPills(QCoreApplication::instance());
    return *instance;
}

TovoPills::TovoPills(QObject* parent)
    : QObject(parent)
    , m_clock([] { return QDateTime::currentDateTimeUtc(); })
    , m_queue(&WorkQueue::main())
{}

void TovoPills::setTime(WorkQueue& queue, std::function<QDateTime()> clock)
{
    m_queue = &queue;
    m_clock = std::move(clock);
}

QDateTime TovoPills::now() const
{
    return m_clock();
}

void TovoPills::offer(const PillContent& content, double seconds, std::optional<int> rank,
                      bool record)
{
    const int r = rank.value_or(StageCore::rank(content));
    // recorded before any decision: a pill that only waits is journalled too
    if (record && onShow)
        onShow(content);
    const QDateTime t = now();
    if (m_current && m_current->until > t && m_current->rank > r &&
        !(m_current->content == content)) {
        wait(content, r, seconds, t);
        return;
    }
    if (host && host->alertCanShow()) {
        present(content, seconds, r);
        return;
    }
    wait(content, r, seconds, t);
}

void TovoPills::present(const PillContent& content, double seconds, int rank)
{
    m_current = Current{content, rank, now().addMSecs(std::llround(seconds * 1000))};
    if (onActionable)
        onActionable(Pills::isActionable(content));
    band.setContent(content);
    band.setLast(content);
    if (host)
        host->alertBand(content);
    cancelHide();
    m_hide = m_queue->after(seconds, this, [this] { dismiss(); });
}

void TovoPills::wait(const PillContent& content, int rank, double seconds, const QDateTime& at)
{
    m_waiting.removeIf([&](const Waiting& w) { return w.content == content; });
    m_waiting.append(Waiting{content, rank, seconds, at});
    if (m_waiting.size() > kMaxWaiting)
        m_waiting.removeFirst();
}

void TovoPills::cancelHide()
{
    m_hide.cancel();
}

void TovoPills::takeBandIn()
{
    if (!band.content())
        return;
    band.setContent(std::nullopt); // last stays for the exit
    if (host)
        host->alertBand(std::nullopt);
}

void TovoPills::dismiss()
{
    cancelHide();
    m_current.reset();
    if (onActionable)
        onActionable(false);
    takeBandIn();
    // even with nothing showing: a pill may have waited for this moment
    // the queue runs an item only while it is held
    m_reoffers.removeIf([](const WorkItem& item) { return !item.pending(); });
    m_reoffers.append(m_queue->after(kReofferDelay, this, [this] { hostReady(); }));
}

void TovoPills::withdraw(const QString& id)
{
    const auto named = [&id](const PillContent& content) {
        const auto* note = std::get_if<NotePill>(&content);
        return note && note->id == id;
    };
    m_waiting.removeIf([&](const Waiting& w) { return named(w.content); });
    if (m_current && named(m_current->content))
        dismiss();
}

void TovoPills::hostReady()
{
    if (m_current)
        return;
    if (!host || !host->alertCanShow())
        return;
    const QDateTime t = now();
    QList<StageCore::Waiting> entries;
    entries.reserve(m_waiting.size());
    for (const Waiting& w : std::as_const(m_waiting))
        entries.append({w.rank, w.at});
    const std::optional<qsizetype> next = StageCore::nextQueued(entries, t);
    if (!next) {
        m_waiting.clear();
        return;
    }
    const Waiting entry = m_waiting.takeAt(*next);
    m_waiting.removeIf([&](const Waiting& w) { return !StageCore::stillWaits(w.at, t); });
    present(entry.content, entry.seconds, entry.rank);
}

void TovoPills::stepBack()
{
    if (!m_current)
        return;
    cancelHide();
    const Current was = *m_current;
    m_current.reset();
    if (onActionable)
        onActionable(false);
    const QDateTime t = now();
    const double left = t.msecsTo(was.until) / 1000.0;
    if (left > kKeepLeft)
        wait(was.content, was.rank, std::max(left, kMinBack), t);
    takeBandIn();
}

void TovoPills::tapCurrent()
{
    if (!m_current || !(m_current->until > now()))
        return;
    if (Pills::isActionable(m_current->content))
        tapped(m_current->content);
}

void TovoPills::tapped(const PillContent& content)
{
    // the band goes in whatever the action then does; a copy, since the
    // dismiss lets go of the current pill
    const PillContent tappedPill = content;
    dismiss();
    actions.run(tappedPill);
}

void TovoPills::clearForTest()
{
    cancelHide();
    m_waiting.clear();
    m_current.reset();
    band.setContent(std::nullopt);
    band.setLast(std::nullopt);
}
