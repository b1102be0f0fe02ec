#include "Tovo/sales/EventWatch.h"

#include "Tovo/connection/KeshClient.h"
#include "Tovo/connection/KeshRoutes.h"
#include "Tovo/connection/TovoHub.h"
#include "Tovo/sales/EventsDTO.h"
#include "Tovo/sales/SiteRules.h"
#include "Tovo/sales/SitesModel.h"
#include "Tovo/sales/StockModel.h"
#include "base/Log.h"

#include <QCoreApplication>
#include <QPointer>

EventWatch& EventWatch::shared()
{
    static QPointer<EventWatch> instance;
    if (!instance)
        instance = new EventWatch(TovoHub::shared(), SitesModel::shared(), StockModel::shared(),
                                  QCoreApplication::instance());
    return *instance;
}

EventWatch::EventWatch(TovoHub& hub, SitesModel& sites, StockModel& stock, QObject* parent)
    : QObject(parent)
    , m_hub(hub)
    , m_sites(sites)
    , m_stock(stock)
{}

QFuture<void> EventWatch::poll(const QString& token)
{
    return m_hub.client()
        .fetch<EventsDTO>(KeshRoutes::eventsSince(m_cursor), token, std::nullopt,
                          KeshRoutes::readTimeout)
        .then(this,
              [this](const TovoFetch<EventsDTO>& got) {
                  // a 304 or a failure keeps the cursor: nothing is lost
                  if (const auto* fresh = std::get_if<TovoFetched<EventsDTO>>(&got))
                      return take(fresh->record);
                  return QtFuture::makeReadyFuture();
              })
        .unwrap();
}

QFuture<void> EventWatch::take(const EventsDTO& answer)
{
    const bool first = !m_cursor;
    if (answer.head)
        m_cursor = answer.head;
    if (first || answer.reset.value_or(false)) {
        logLine("[sites]", QStringLiteral("events baseline at ") +
                               (m_cursor ? QString::number(*m_cursor) : QStringLiteral("none")));
        return QtFuture::makeReadyFuture();
    }
    bool phaseDone = false;
    bool saleRecorded = false;
    for (const NotchEventDTO& event : answer.events) {
        if (const std::optional<SitePill> pill = SiteRules::pill(event)) {
            phaseDone = true;
            logLine("[sites]", QStringLiteral("event pill: ") + pill->title);
            if (onPill)
                onPill(*pill);
        } else if (event.kind == QLatin1String("sale.recorded")) {
            saleRecorded = true;
        }
    }
    // each model reloads at most once, and only when it loaded before
    QFuture<void> sites =
        phaseDone && m_sites.sites() ? m_sites.load() : QtFuture::makeReadyFuture();
    return sites
        .then(this,
              [this, saleRecorded] {
                  return saleRecorded && m_stock.stock() ? m_stock.load()
                                                         : QtFuture::makeReadyFuture();
              })
        .unwrap();
}
