#include "settingswindow/NeedsRow.h"

#include "settingswindow/PermissionProbe.h"
#include "ui/SettingsKit.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// A capsule with the row's dot and words. Linux has no settings page to open
// for a permission, so a click does nothing.
class Chip final : public QAbstractButton
{
public:
    Chip(const PermissionRow& row, QWidget* parent)
        : QAbstractButton(parent)
        , m_dot(row.dot())
    {
        setText(NeedsRow::chipText(row));
        setToolTip(row.tooltip());
        setFont(SettingsInk::font(12));
        setFocusPolicy(Qt::NoFocus);
    }

    QSize sizeHint() const override
    {
        return {kPad + kDot + kGap + fontMetrics().horizontalAdvance(text()) + kPad, 28};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QPainterPath capsule = SettingsInk::outline(this);
        p.fillPath(capsule, palette().color(QPalette::Base));
        QColor edge = m_dot;
        edge.setAlphaF(0.45f);
        p.setPen(QPen(edge, 1));
        p.drawPath(capsule);
        p.setPen(Qt::NoPen);
        p.setBrush(m_dot);
        p.drawEllipse(QRectF(kPad, (height() - kDot) / 2.0, kDot, kDot));
        p.setPen(palette().color(QPalette::WindowText));
        p.setFont(font());
        p.drawText(QRectF(kPad + kDot + kGap, 0, width() - kPad * 2 - kDot - kGap, height()),
                   Qt::AlignVCenter | Qt::AlignLeft, text());
    }

private:
    static constexpr int kPad = 12;
    static constexpr int kDot = 8;
    static constexpr int kGap = 7;
    QColor m_dot;
};

} // namespace

NeedsRow::NeedsRow(SettingsPage page, PermissionProbe& probe, QWidget* parent)
    : QWidget(parent)
    , m_page(page)
    , m_probe(&probe)
    , m_chips(new SFlow(8))
{
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);
    stack->addWidget(SettingsInk::caption(QStringLiteral("It needs"), this));
    stack->addLayout(m_chips);
    QLabel* note = SettingsInk::label(
        QStringLiteral("Linux shows no prompt: each chip says what this computer allows now, and "
                       "Ombry never asks on its own."),
        11.5, this, true);
    note->setWordWrap(true);
    note->setContentsMargins(4, 0, 0, 0);
    stack->addWidget(note);
    connect(&probe, &PermissionProbe::changed, this, &NeedsRow::take);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive && m_probe)
                    m_probe->refresh();
            });
}

QString NeedsRow::chipText(const PermissionRow& row)
{
    return row.name + QStringLiteral(" · ") + row.chipWord();
}

void NeedsRow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_probe)
        m_probe->refresh();
}

void NeedsRow::take()
{
    if (!m_probe)
        return;
    const QStringList ids = SettingsPages::needs(m_page);
    for (const QString& id : ids)
        if (!m_probe->answered(id))
            return; // the chips keep what they showed until every row has answered
    const QList<PermissionRow> all = m_probe->rows();
    QList<PermissionRow> rows;
    for (const QString& id : ids)
        if (const std::optional<PermissionRow> row = PermissionRow::find(all, id))
            rows.append(*row);
    if (rows == m_rows)
        return;
    m_rows = rows;
    while (m_chips->count() > 0) {
        QLayoutItem* item = m_chips->takeAt(0);
        item->widget()->hide();
        item->widget()->deleteLater();
        delete item;
    }
    for (const PermissionRow& row : m_rows)
        m_chips->addWidget(new Chip(row, this));
}
