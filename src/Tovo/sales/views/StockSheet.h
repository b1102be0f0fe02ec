#pragma once

#include "Tovo/sales/StockDTO.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class StockModel;
class VeilCenter;

// The grid of the Units window, painted: one block per project with its name
// and counts, one row per floor from the top down, one cell of 22 × 16 pt per
// unit (the floor's units in the reverse of the server's order), and a row of
// the units without a floor. It reports the cell under the pointer and clicks.
class StockGrid : public QWidget
{
    Q_OBJECT
public:
    static constexpr double cellWidth = 22;
    static constexpr double cellHeight = 16;

    // Where one unit's cell lies, in the grid's coordinates.
    struct Cell
    {
        QRectF rect;
        StockUnitDTO unit;
    };

    explicit StockGrid(QWidget* parent = nullptr);

    void setStock(const std::optional<StockDTO>& stock);
    void setVeiled(bool veiled);
    const QList<Cell>& cells() const { return m_cells; }
    // The first cell of the unit with that id; none when it is not drawn.
    std::optional<QRectF> cellRect(const QString& unitId) const;

    std::function<void(const StockUnitDTO&)> entered;
    std::function<void(const StockUnitDTO&)> left;
    std::function<void(const StockUnitDTO&)> clicked;

    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    struct Text
    {
        QRectF rect;
        QString text;
        QFont font;
        bool secondary = false;
        Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    };

    void relayout();
    std::optional<int> cellAt(const QPointF& pos) const;
    void hoverTo(std::optional<int> index);

    std::optional<StockDTO> m_stock;
    bool m_veiled = false;
    QList<Cell> m_cells;
    QList<Text> m_texts;
    QList<QRectF> m_unplacedRows; // where the tooltip "Units without a floor" answers
    QSizeF m_size;
    std::optional<int> m_hovered; // the cell under the pointer
    std::optional<int> m_pressed; // the cell a press began on
};

// The content of the Units window: the hovered unit's line, "Copied" once a
// line was copied, the load's progress and "Refresh", the model's note, and
// the grid in a scroll area.
class StockSheet : public QWidget
{
    Q_OBJECT
public:
    // Every empty field takes the application's own.
    struct Services
    {
        StockModel* model = nullptr;              // the shared stock
        VeilCenter* veil = nullptr;               // the shared veil
        std::function<void(const QString&)> copy; // ClipboardModel's copy
        std::function<void()> beep;
    };

    explicit StockSheet(Services services, QWidget* parent = nullptr);

    // A cell's colour by the unit's status, compared exactly.
    static QColor fill(const QString& status);
    // A click copies only what can still be sold: "available" or "reserved".
    static bool copyable(const QString& status);

    const std::optional<QString>& hover() const { return m_hover; }
    bool copied() const { return m_copied; }

    StockGrid* grid() const { return m_grid; }
    QLabel* hoverLine() const { return m_hoverLine; }
    QLabel* copiedMark() const { return m_copiedMark; }
    QLabel* noteLine() const { return m_note; }
    QProgressBar* progress() const { return m_progress; }
    QPushButton* refreshButton() const { return m_refresh; }

private:
    void update();
    void setHover(const std::optional<QString>& hover);
    void click(const StockUnitDTO& unit);
    bool veiled() const;

    Services m_services;
    QPointer<StockModel> m_model;
    QPointer<VeilCenter> m_veil;
    std::optional<QString> m_hover; // the line shown in the header
    bool m_copied = false;          // never set back once a line was copied

    QLabel* m_hoverLine = nullptr;
    QLabel* m_copiedMark = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_refresh = nullptr;
    QLabel* m_note = nullptr;
    QScrollArea* m_scroll = nullptr;
    StockGrid* m_grid = nullptr;
};
