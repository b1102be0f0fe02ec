#include "history/FilWatch.h"

#include "pills/TovoPills.h"

namespace {

constexpr double kLongCall = 300; // seconds
constexpr double kPillSeconds = 12;

} // namespace

FilWatch& FilWatch::shared()
{
    static FilWatch watch({
        .now = [] { return QDateTime::currentDateTimeUtc(); },
        .summary = {},
        .offer =
            [](const NotePill& pill, double seconds) {
                TovoPills::shared().offer(PillContent{pill}, seconds, std::nullopt, false);
            },
        .outage = {},
    });
    return watch;
}

FilWatch::FilWatch(FilWatchServices services)
    : m_services(std::move(services))
{}

void FilWatch::callState(bool active)
{
    if (active) {
        if (!m_callFrom)
            m_callFrom = m_services.now();
        return;
    }
    if (!m_callFrom)
        return;
    const QDateTime from = *m_callFrom;
    m_callFrom.reset();
    const QDateTime now = m_services.now();
    if (from.msecsTo(now) < qint64(kLongCall * 1000) || !m_services.summary)
        return;
    const std::optional<QString> line = m_services.summary(from, now);
    if (!line)
        return;
    m_services.offer({.id = QStringLiteral("away.call"),
                      .title = QStringLiteral("After the call"),
                      .line = *line,
                      .symbol = QStringLiteral("phone.down.fill"),
                      .action = NotePill::Action::of(NotePill::Action::Kind::openFil),
                      .rank = 2,
                      .keepText = false},
                     kPillSeconds);
}

void FilWatch::network(bool up)
{
    if (!up) {
        if (!m_downAt)
            m_downAt = m_services.now();
        return;
    }
    if (!m_downAt)
        return;
    const double seconds = double(m_downAt->msecsTo(m_services.now())) / 1000;
    m_downAt.reset();
    if (m_services.outage)
        m_services.outage(seconds);
}
