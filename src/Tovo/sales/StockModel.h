#pragma once

#include "Tovo/sales/OnDemandModel.h"
#include "Tovo/sales/StockDTO.h"

#include <optional>

class TovoHub;

// The stock of units, loaded on demand: when the Units window shows, on
// "Refresh", and after a recorded sale while a stock is held. A failure keeps
// the last good stock and says why in `note`.
class StockModel : public OnDemandModel
{
    Q_OBJECT
public:
    static StockModel& shared(); // over TovoHub::shared()
    explicit StockModel(TovoHub& hub, QObject* parent = nullptr);

    const std::optional<StockDTO>& stock() const { return m_stock; }
    void setStock(const std::optional<StockDTO>& stock);

    QFuture<void> load() override;

signals:
    void stockChanged();

private:
    std::optional<StockDTO> m_stock;
};
