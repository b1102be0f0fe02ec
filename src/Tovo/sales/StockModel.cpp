#include "Tovo/sales/StockModel.h"

#include "Tovo/connection/KeshRoutes.h"
#include "Tovo/connection/TovoHub.h"

#include <QCoreApplication>
#include <QPointer>

StockModel& StockModel::shared()
{
    static QPointer<StockModel> instance;
    if (!instance)
        instance = new StockModel(TovoHub::shared(), QCoreApplication::instance());
    return *instance;
}

StockModel::StockModel(TovoHub& hub, QObject* parent)
    : OnDemandModel(hub, parent)
{}

void StockModel::setStock(const std::optional<StockDTO>& stock)
{
    if (m_stock == stock)
        return;
    m_stock = stock;
    emit stockChanged();
    emit changed();
}

QFuture<void> StockModel::load()
{
    return loadFrom<StockDTO>(QStringLiteral("stock"), QLatin1String(KeshRoutes::stock),
                              [this](const StockDTO& stock) { setStock(stock); });
}
