#include "Tovo/sales/StockModel.h"

#include "Tovo/connection/TovoHub.h"
#include "Tovo/sales/ModelLoad.h"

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
    : QObject(parent)
    , m_hub(hub)
{}

void StockModel::setStock(const std::optional<StockDTO>& stock)
{
    if (m_stock == stock)
        return;
    m_stock = stock;
    emit stockChanged();
    emit changed();
}

void StockModel::setNote(const std::optional<QString>& note)
{
    if (m_note == note)
        return;
    m_note = note;
    emit noteChanged();
    emit changed();
}

void StockModel::setLoading(bool loading)
{
    if (m_loading == loading)
        return;
    m_loading = loading;
    emit loadingChanged();
    emit changed();
}

QFuture<void> StockModel::load()
{
    return ModelLoad::run<StockDTO>(
        m_hub, QStringLiteral("stock"), QLatin1String(KeshRoutes::stock), this,
        {.record = [this](const StockDTO& stock) { setStock(stock); },
         .note = [this](const std::optional<QString>& note) { setNote(note); },
         .loading = [this](bool loading) { setLoading(loading); }});
}
