#pragma once

#include "Tovo/sales/StockDTO.h"

#include <QFuture>
#include <QObject>
#include <QString>

#include <optional>

class TovoHub;

// The stock of units, loaded on demand: when the Units window shows, on
// "Refresh", and after a recorded sale while a stock is held. A failure keeps
// the last good stock and says why in `note`.
class StockModel : public QObject
{
    Q_OBJECT
public:
    static StockModel& shared(); // over TovoHub::shared()
    explicit StockModel(TovoHub& hub, QObject* parent = nullptr);

    const std::optional<StockDTO>& stock() const { return m_stock; }
    const std::optional<QString>& note() const { return m_note; }
    bool loading() const { return m_loading; } // a request is out

    // One attempt; loads are not serialised, the later outcome wins.
    QFuture<void> load();

    void setStock(const std::optional<StockDTO>& stock);
    void setNote(const std::optional<QString>& note);
    void setLoading(bool loading);

signals:
    void stockChanged();
    void noteChanged();
    void loadingChanged();
    void changed();

private:
    TovoHub& m_hub;
    std::optional<StockDTO> m_stock;
    std::optional<QString> m_note;
    bool m_loading = false;
};
