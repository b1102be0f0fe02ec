#pragma once

#include "pills/SitePill.h"

#include <QFuture>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

struct EventsDTO;
class SitesModel;
class StockModel;
class TovoHub;

// The platform's feed of business events, read once per good cycle of the
// live loop after the enquiries. A finished phase becomes a site pill and
// reloads the construction sites, a recorded sale reloads the stock, each
// only when that model has loaded before. What stood in the feed at the
// first read, or when the server restarted its numbering, is a baseline and
// never announced. The cursor lives in memory only.
class EventWatch : public QObject
{
    Q_OBJECT
public:
    static EventWatch& shared(); // over the shared hub, sites and stock
    EventWatch(TovoHub& hub, SitesModel& sites, StockModel& stock, QObject* parent = nullptr);

    // The feed position of the last answer that carried one; none before.
    std::optional<qint64> cursor() const { return m_cursor; }

    std::function<void(const SitePill&)> onPill; // each finished phase, at once

    // One read of the feed; an answer that fails or does not decode changes
    // nothing, so the next read asks from the same position.
    QFuture<void> poll(const QString& token);

private:
    QFuture<void> take(const EventsDTO& answer);

    TovoHub& m_hub;
    SitesModel& m_sites;
    StockModel& m_stock;
    std::optional<qint64> m_cursor;
};
