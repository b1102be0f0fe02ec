#include "Tovo/sales/views/StockSheet.h"

#include "Tovo/live/TovoInk.h"
#include "Tovo/sales/StockModel.h"
#include "Tovo/sales/StockRules.h"
#include "Tovo/sales/views/SalesKit.h"
#include "history/ClipboardModel.h"
#include "privacy/VeilCenter.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr int kPadding = 16;       // pt on every edge of the sheet
constexpr int kSpacing = 10;       // pt between header, note and grid
constexpr double kBlockGap = 18;   // pt between two projects
constexpr double kRowGap = 6;      // pt between the rows of a project
constexpr double kLabelWidth = 26; // pt, the floor labels, right-aligned
constexpr double kLabelGap = 6;    // pt from the label to the first cell
constexpr double kCellGap = 3;     // pt between two cells
constexpr double kTitleGap = 8;    // pt from a project's name to its counts
constexpr double kDot = 5;         // pt, the overdue dot
constexpr double kDotInset = 2;    // pt from the cell's top-right corner
constexpr double kCorner = 3;      // pt
const QString kUnplaced = QStringLiteral("Units without a floor");

} // namespace

StockGrid::StockGrid(QWidget* parent)
    : QWidget(parent)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
}

void StockGrid::setStock(const std::optional<StockDTO>& stock)
{
    if (m_stock == stock)
        return;
    m_stock = stock;
    relayout();
}

void StockGrid::setVeiled(bool veiled)
{
    if (m_veiled == veiled)
        return;
    m_veiled = veiled;
    update(); // the overdue dots
}

std::optional<QRectF> StockGrid::cellRect(const QString& unitId) const
{
    for (const Cell& cell : m_cells)
        if (cell.unit.id == unitId)
            return cell.rect;
    return std::nullopt;
}

QSize StockGrid::sizeHint() const
{
    return m_size.toSize();
}

void StockGrid::relayout()
{
    m_cells.clear();
    m_texts.clear();
    m_unplacedRows.clear();
    // a new grid: the cell under the pointer is found again on the next move
    m_hovered.reset();
    m_pressed.reset();
    const QFont head = SalesKit::sized(SalesKit::headlineSize, true);
    const QFont small = SalesKit::sized(SalesKit::captionSize);
    const QFontMetricsF headMetrics(head);
    const QFontMetricsF smallMetrics(small);
    const double rowHeight = std::max(cellHeight, smallMetrics.height());
    double y = 0;
    double width = 0;

    const auto row = [&](const QString& label, const QList<StockUnitDTO>& units) {
        y += kRowGap;
        m_texts.append({QRectF(0, y, kLabelWidth, rowHeight), label, small, true,
                        Qt::AlignRight | Qt::AlignVCenter});
        double x = kLabelWidth + kLabelGap;
        for (const StockUnitDTO& unit : units) {
            m_cells.append(
                {QRectF(x, y + (rowHeight - cellHeight) / 2, cellWidth, cellHeight), unit});
            x += cellWidth + kCellGap;
        }
        width = std::max(width, x);
        const QRectF whole(0, y, x, rowHeight);
        y += rowHeight;
        return whole;
    };

    const QList<StockProjectDTO> projects = m_stock ? m_stock->projects : QList<StockProjectDTO>();
    for (qsizetype i = 0; i < projects.size(); ++i) {
        const StockProjectDTO& project = projects.at(i);
        if (i > 0)
            y += kBlockGap;
        // the name and the counts share the first baseline
        const double nameWidth = headMetrics.horizontalAdvance(project.name);
        const QString counts = StockRules::counts(project.counts);
        const double countsWidth = smallMetrics.horizontalAdvance(counts);
        m_texts.append({QRectF(0, y, nameWidth + 1, headMetrics.height()), project.name, head});
        const double countsTop = y + headMetrics.ascent() - smallMetrics.ascent();
        m_texts.append(
            {QRectF(nameWidth + kTitleGap, countsTop, countsWidth + 1, smallMetrics.height()),
             counts, small, true});
        width = std::max(width, nameWidth + kTitleGap + countsWidth + 1);
        y += headMetrics.height();
        for (const StockFloorDTO& floor : StockRules::topDown(project.floors)) {
            QList<StockUnitDTO> units = floor.units;
            std::reverse(units.begin(), units.end());
            row(floor.floor.toUpper(), units);
        }
        if (!project.unplaced.isEmpty())
            m_unplacedRows.append(row(QStringLiteral("—"), project.unplaced));
    }
    m_size = QSizeF(std::ceil(width), std::ceil(y));
    setMinimumSize(m_size.toSize());
    updateGeometry();
    update();
}

bool StockGrid::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        for (const QRectF& rowRect : m_unplacedRows)
            if (rowRect.contains(help->pos())) {
                QToolTip::showText(help->globalPos(), kUnplaced, this, rowRect.toAlignedRect());
                return true;
            }
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QWidget::event(event);
}

void StockGrid::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor primary = palette().color(QPalette::WindowText);
    const QColor dim = palette().color(QPalette::Mid);
    for (const Text& t : m_texts) {
        p.setFont(t.font);
        p.setPen(t.secondary ? dim : primary);
        p.drawText(t.rect, int(t.align), t.text);
    }
    p.setPen(Qt::NoPen);
    for (const Cell& cell : m_cells) {
        p.setBrush(StockSheet::fill(cell.unit.status));
        p.drawRoundedRect(cell.rect, kCorner, kCorner);
        if (cell.unit.overdue.value_or(false) && !m_veiled) {
            p.setBrush(TovoInk::terracotta());
            p.drawEllipse(QRectF(cell.rect.right() - kDotInset - kDot, cell.rect.top() + kDotInset,
                                 kDot, kDot));
        }
    }
}

std::optional<int> StockGrid::cellAt(const QPointF& pos) const
{
    for (qsizetype i = 0; i < m_cells.size(); ++i)
        if (m_cells.at(i).rect.contains(pos))
            return int(i);
    return std::nullopt;
}

void StockGrid::hoverTo(std::optional<int> index)
{
    if (index == m_hovered)
        return;
    // the old cell leaves before the new one enters, so the newer line stays
    if (m_hovered && left)
        left(m_cells.at(*m_hovered).unit);
    m_hovered = index;
    if (m_hovered && entered)
        entered(m_cells.at(*m_hovered).unit);
}

void StockGrid::mouseMoveEvent(QMouseEvent* event)
{
    hoverTo(cellAt(event->position()));
}

void StockGrid::leaveEvent(QEvent*)
{
    hoverTo(std::nullopt);
}

void StockGrid::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton ? cellAt(event->position()) : std::nullopt;
}

void StockGrid::mouseReleaseEvent(QMouseEvent* event)
{
    const std::optional<int> pressed = std::exchange(m_pressed, std::nullopt);
    if (event->button() != Qt::LeftButton || !pressed || cellAt(event->position()) != pressed)
        return;
    if (clicked)
        clicked(m_cells.at(*pressed).unit);
}

StockSheet::StockSheet(Services services, QWidget* parent)
    : QWidget(parent)
    , m_services(std::move(services))
    , m_model(m_services.model ? m_services.model : &StockModel::shared())
    , m_veil(m_services.veil ? m_services.veil : &VeilCenter::shared())
{
    if (!m_services.copy)
        m_services.copy = [](const QString& line) { ClipboardModel::shared().copy(line); };
    if (!m_services.beep)
        m_services.beep = [] { QApplication::beep(); };

    setMinimumSize(380, 300);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    root->setSpacing(kSpacing);

    auto* header = new QHBoxLayout;
    m_hoverLine = SalesKit::label(SalesKit::calloutSize);
    m_copiedMark = SalesKit::label(SalesKit::captionSize, false, SalesKit::secondaryInk);
    m_copiedMark->setText(QStringLiteral("Copied"));
    m_progress = SalesKit::spinner();
    m_refresh = SalesKit::smallButton(QStringLiteral("Refresh"));
    header->addWidget(m_hoverLine);
    header->addStretch();
    header->addWidget(m_copiedMark);
    header->addWidget(m_progress);
    header->addWidget(m_refresh);
    root->addLayout(header);

    m_note = SalesKit::label(SalesKit::calloutSize, false, SalesKit::secondaryInk);
    m_note->setWordWrap(true);
    root->addWidget(m_note);

    m_grid = new StockGrid;
    m_scroll = new QScrollArea;
    m_scroll->setWidget(m_grid);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    root->addWidget(m_scroll, 1);

    m_grid->entered = [this](const StockUnitDTO& unit) {
        setHover(StockRules::line(unit, veiled()));
    };
    m_grid->left = [this](const StockUnitDTO& unit) {
        // only its own line goes: the next cell may already have written one
        if (m_hover == StockRules::line(unit, veiled()))
            setHover(std::nullopt);
    };
    m_grid->clicked = [this](const StockUnitDTO& unit) { click(unit); };
    SalesKit::follow(this, m_refresh, m_model, m_veil, [this] { update(); });
    update();
}

QColor StockSheet::fill(const QString& status)
{
    if (status == QLatin1String("sold"))
        return SalesKit::secondary(0.55);
    if (status == QLatin1String("reserved")) {
        QColor orange(255, 149, 0);
        orange.setAlphaF(0.75f);
        return orange;
    }
    if (status == QLatin1String("available")) {
        QColor green(52, 199, 89);
        green.setAlphaF(0.7f);
        return green;
    }
    return SalesKit::secondary(0.2);
}

bool StockSheet::copyable(const QString& status)
{
    return status == QLatin1String("available") || status == QLatin1String("reserved");
}

bool StockSheet::veiled() const
{
    return m_veil && !m_veil->reasons().empty();
}

void StockSheet::setHover(const std::optional<QString>& hover)
{
    if (m_hover == hover)
        return;
    m_hover = hover;
    update();
}

void StockSheet::click(const StockUnitDTO& unit)
{
    if (!copyable(unit.status)) {
        m_services.beep();
        return;
    }
    m_services.copy(StockRules::line(unit, veiled()));
    m_copied = true;
    update();
}

void StockSheet::update()
{
    m_hoverLine->setText(m_hover.value_or(QStringLiteral("Hover a unit")));
    m_hoverLine->setStyleSheet(m_hover ? QString()
                                       : QStringLiteral("color: %1;").arg(SalesKit::secondaryInk));
    m_copiedMark->setVisible(m_copied);
    const bool loading = m_model && m_model->loading();
    m_progress->setVisible(loading);
    const std::optional<QString> note = m_model ? m_model->note() : std::nullopt;
    m_note->setText(note.value_or(QString()));
    m_note->setVisible(note.has_value());
    m_grid->setStock(m_model ? m_model->stock() : std::nullopt);
    m_grid->setVeiled(veiled());
}
