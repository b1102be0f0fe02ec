#include "settingswindow/StepsRow.h"

#include "ui/SettingsKit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The step's number on a disc of the page's colour.
class Badge final : public QWidget
{
public:
    Badge(int number, const QColor& color, QWidget* parent)
        : QWidget(parent)
        , m_number(number)
        , m_color(color)
    {
        setFixedSize(22, 22);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_color);
        p.drawEllipse(QRectF(rect()));
        QFont bold = SettingsInk::font(12);
        bold.setWeight(QFont::Bold);
        p.setFont(bold);
        p.setPen(Qt::white);
        p.drawText(rect(), Qt::AlignCenter, QString::number(m_number));
    }

private:
    int m_number;
    QColor m_color;
};

QWidget* cell(int number, const QString& text, const QColor& color, QWidget* parent)
{
    auto* surface = new SSurface(12, parent);
    auto* stack = new QVBoxLayout(surface);
    stack->setContentsMargins(12, 12, 12, 12);
    stack->setSpacing(8);
    stack->addWidget(new Badge(number, color, surface), 0, Qt::AlignLeft);
    QLabel* words = SettingsInk::label(text, 12.5, surface);
    words->setWordWrap(true);
    words->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    stack->addWidget(words);
    stack->addStretch(1);
    return surface;
}

} // namespace

StepsRow::StepsRow(SettingsPage page, QWidget* parent)
    : QWidget(parent)
{
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(6);
    stack->addWidget(SettingsInk::caption(QStringLiteral("How it works"), this));
    auto* cells = new QHBoxLayout;
    cells->setSpacing(10);
    const QStringList steps = SettingsPages::steps(page);
    for (int i = 0; i < steps.size(); ++i)
        cells->addWidget(cell(i + 1, steps.at(i), SettingsPages::color(page), this), 1);
    stack->addLayout(cells);
}
