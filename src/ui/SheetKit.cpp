#include "ui/SheetKit.h"

#include "ui/Symbols.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace SheetKit {

namespace {

int pixels(Text text)
{
    switch (text) {
    case Text::headline:
    case Text::body:
        return 13;
    case Text::callout:
        return 12;
    case Text::caption:
        return 10;
    }
    return 13;
}

double alpha(Tone tone)
{
    switch (tone) {
    case Tone::primary:
        return 1;
    case Tone::secondary:
        return 0.55;
    case Tone::tertiary:
        return 0.35;
    }
    return 1;
}

qreal ratio()
{
    return qApp ? qApp->devicePixelRatio() : 1;
}

} // namespace

QFont font(Text text, bool monospaced)
{
    QFont f =
        monospaced ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : QApplication::font();
    f.setPixelSize(pixels(text));
    f.setBold(text == Text::headline);
    return f;
}

QColor color(Tone tone, const QPalette& palette)
{
    QColor c = palette.color(QPalette::WindowText);
    c.setAlphaF(float(alpha(tone)));
    return c;
}

void setColor(QWidget* widget, const QColor& color)
{
    QPalette p = widget->palette();
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::ButtonText, color);
    p.setColor(QPalette::Text, color);
    widget->setPalette(p);
}

void setTone(QWidget* widget, Tone tone)
{
    if (tone != Tone::primary)
        setColor(widget, color(tone, QApplication::palette()));
}

QLabel* label(const QString& text, Text style, const QColor& color, bool wrap)
{
    auto* l = new QLabel(text);
    l->setTextFormat(Qt::PlainText);
    l->setFont(font(style));
    l->setWordWrap(wrap);
    setColor(l, color);
    return l;
}

QLabel* label(const QString& text, Text style, Tone tone, bool wrap)
{
    return label(text, style, color(tone, QApplication::palette()), wrap);
}

QFrame* divider()
{
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

QPixmap dot(const QColor& color, double diameter)
{
    const qreal dpr = ratio();
    QPixmap pixmap(QSizeF(diameter, diameter).toSize() * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(QRectF(0, 0, diameter, diameter));
    return pixmap;
}

QPixmap symbol(const QString& name, const QColor& color, double size)
{
    return Symbols::pixmap(name, size, color);
}

QProgressBar* busy()
{
    auto* bar = new QProgressBar;
    bar->setRange(0, 0); // indeterminate
    bar->setFixedSize(40, 8);
    bar->setTextVisible(false);
    return bar;
}

void clear(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        if (QLayout* inner = item->layout())
            clear(inner);
        delete item;
    }
}

} // namespace SheetKit

Disclosure::Disclosure(const QString& title, bool expanded, QWidget* parent)
    : QWidget(parent)
    , m_toggle(new QToolButton)
    , m_body(new QWidget)
    , m_layout(new QVBoxLayout(m_body))
{
    m_toggle->setText(title);
    m_toggle->setCheckable(true);
    m_toggle->setAutoRaise(true);
    m_toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_toggle->setFont(SheetKit::font(SheetKit::Text::body));
    m_layout->setContentsMargins(0, 0, 0, 0);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_toggle, 0, Qt::AlignLeft);
    column->addWidget(m_body);
    connect(m_toggle, &QToolButton::toggled, this, [this](bool on) {
        m_toggle->setArrowType(on ? Qt::DownArrow : Qt::RightArrow);
        m_body->setVisible(on);
        emit expandedChanged(on);
    });
    m_toggle->setChecked(expanded);
    m_toggle->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
    m_body->setVisible(expanded);
}

bool Disclosure::expanded() const
{
    return m_toggle->isChecked();
}

void Disclosure::setExpanded(bool expanded)
{
    m_toggle->setChecked(expanded);
}

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent)
    : QWidget(parent)
    , m_text(text)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

QSize ElidedLabel::sizeHint() const
{
    const QFontMetrics fm(font());
    return {fm.horizontalAdvance(m_text), fm.height()};
}

QSize ElidedLabel::minimumSizeHint() const
{
    return {0, QFontMetrics(font()).height()};
}

void ElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter,
               fontMetrics().elidedText(m_text, Qt::ElideRight, width()));
}
