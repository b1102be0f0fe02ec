#include "ui/FloatingCard.h"

#include "ui/SheetKit.h"
#include "ui/Symbols.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace FloatingCard {

QWidget* makePanel(const QString& title, QSize size, bool fixed)
{
    auto* w =
        new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                 Qt::WindowDoesNotAcceptFocus | Qt::X11BypassWindowManagerHint);
    w->setAttribute(Qt::WA_TranslucentBackground);
    w->setAttribute(Qt::WA_ShowWithoutActivating);
    w->setAttribute(Qt::WA_X11DoNotAcceptFocus);
    w->setWindowTitle(title);
    if (fixed)
        w->setFixedSize(size);
    else
        w->resize(size);
    auto* layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    return w;
}

void setCard(QWidget* panel, QWidget* card)
{
    QLayout* layout = panel->layout();
    SheetKit::clear(layout);
    layout->addWidget(card);
}

QPushButton* closeButton(const QColor& color, std::function<void()> close, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setFlat(true);
    button->setFixedSize(22, 22);
    button->setToolTip(QStringLiteral("Close"));
    button->setFocusPolicy(Qt::NoFocus);
    auto* mark = new SymbolBox(QStringLiteral("xmark"), 12, color, button);
    mark->move(5, 5);
    mark->setAttribute(Qt::WA_TransparentForMouseEvents);
    QObject::connect(button, &QPushButton::clicked, button, [close = std::move(close)] {
        if (close)
            close();
    });
    return button;
}

QLabel* words(const QString& text, double size, const QColor& color, QWidget* parent,
              Font::Weight weight)
{
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setFont(Font::system(size, weight));
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, color);
    l->setPalette(pal);
    return l;
}

} // namespace FloatingCard

DarkCard::DarkCard(double radius, QWidget* parent)
    : QWidget(parent)
    , m_radius(radius)
{}

void DarkCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), m_radius, m_radius);
    p.fillPath(shape, QColor::fromRgbF(0.1f, 0.1f, 0.1f));
}

void DarkCard::mousePressEvent(QMouseEvent* event)
{
    m_grab = event->position().toPoint();
}

void DarkCard::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    if (QWidget* w = window(); w && w != this)
        w->move(event->globalPosition().toPoint() - m_grab - mapTo(w, QPoint()));
}

SymbolBox::SymbolBox(const QString& name, double size, const QColor& color, QWidget* parent)
    : QWidget(parent)
    , m_name(name)
    , m_color(color)
{
    setFixedSize(int(size), int(size));
}

void SymbolBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    Symbols::paint(&p, m_name, QRectF(rect()), m_color);
}
