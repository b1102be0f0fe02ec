#include "ui/SettingsKit.h"

#include "ui/Font.h"
#include "ui/NoirKit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The card's surface: the control background with a faint edge.
class CardBody final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath path;
        path.addRoundedRect(r, 12, 12);
        p.fillPath(path, palette().color(QPalette::Base));
        QColor edge = palette().color(QPalette::WindowText);
        edge.setAlphaF(0.07f);
        p.setPen(QPen(edge, 1));
        p.drawPath(path);
    }
};

// The header's icon, drawn as the notch's tiles are.
class HeaderIcon final : public QWidget
{
public:
    HeaderIcon(const QString& symbol, const QColor& color, QWidget* parent)
        : QWidget(parent)
        , m_symbol(symbol)
        , m_color(color)
    {
        setFixedSize(56, 56);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        IconTile::draw(&p, {0, 0}, m_symbol, m_color, 56);
    }

private:
    QString m_symbol;
    QColor m_color;
};

QLabel* label(const QString& text, double size, QWidget* parent, bool secondary,
              bool semibold = false)
{
    auto* l = new QLabel(text, parent);
    l->setFont(SettingsInk::font(size, semibold));
    l->setTextFormat(Qt::PlainText);
    if (secondary) {
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, SettingsInk::secondary(parent));
        l->setPalette(pal);
    }
    return l;
}

QLabel* note(const QString& text, QWidget* parent)
{
    QLabel* l = label(text, 11.5, parent, true);
    l->setWordWrap(true);
    l->setContentsMargins(4, 0, 4, 0);
    return l;
}

} // namespace

namespace SettingsInk {

QColor secondary(const QWidget* widget)
{
    return (widget ? widget->palette() : QPalette()).color(QPalette::PlaceholderText);
}

QFont font(double size, bool semibold)
{
    return Font::system(size, semibold ? Font::Weight::semibold : Font::Weight::regular);
}

} // namespace SettingsInk

SCard::SCard(const std::optional<QString>& title, const std::optional<QString>& footer,
             QWidget* parent)
    : QWidget(parent)
    , m_body(new CardBody(this))
    , m_rows(new QVBoxLayout(m_body))
    , m_footer(note({}, this))
{
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(6);
    if (title) {
        QLabel* caption = label(title->toUpper(), 11, this, true, true);
        caption->setContentsMargins(4, 0, 0, 0);
        stack->addWidget(caption);
    }
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    stack->addWidget(m_body);
    stack->addWidget(m_footer);
    setFooter(footer);
}

void SCard::add(QWidget* content)
{
    content->setParent(m_body);
    m_rows->addWidget(content);
}

void SCard::setFooter(const std::optional<QString>& footer)
{
    m_footer->setText(footer.value_or(QString()));
    m_footer->setVisible(footer.has_value());
}

SRow::SRow(const QString& title, const std::optional<QString>& sub, QWidget* trailing,
           QWidget* parent)
    : QWidget(parent)
{
    setMinimumHeight(42);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 9, 14, 9);
    row->setSpacing(12);
    auto* words = new QVBoxLayout;
    words->setSpacing(2);
    QLabel* head = label(title, 13, this, false);
    head->setWordWrap(true);
    words->addWidget(head);
    if (sub) {
        QLabel* second = label(*sub, 11.5, this, true);
        second->setWordWrap(true);
        words->addWidget(second);
    }
    row->addLayout(words, 1);
    row->addSpacing(8);
    if (trailing) {
        trailing->setParent(this);
        row->addWidget(trailing, 0, Qt::AlignVCenter);
    }
}

SDivider::SDivider(QWidget* parent)
    : QWidget(parent)
{
    setFixedHeight(1);
}

void SDivider::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QColor line = palette().color(QPalette::WindowText);
    line.setAlphaF(0.12f);
    p.fillRect(QRect(14, 0, width() - 14, 1), line);
}

SSwitch::SSwitch(bool on, QWidget* parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    setChecked(on);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
}

void SSwitch::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    QColor off = palette().color(QPalette::WindowText);
    off.setAlphaF(0.18f);
    QColor fill = isChecked() ? palette().color(QPalette::Highlight) : off;
    if (!isEnabled())
        fill.setAlphaF(fill.alphaF() * 0.5f);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    const double d = track.height() - 4;
    const double x = isChecked() ? track.right() - 2 - d : track.left() + 2;
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(x, track.top() + 2, d, d));
}

PageHeader::PageHeader(const PageFace& face, QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    row->addWidget(new HeaderIcon(face.symbol, face.color, this), 0, Qt::AlignVCenter);
    auto* words = new QVBoxLayout;
    words->setSpacing(4);
    QLabel* title = label(face.title, 26, this, false);
    QFont bold = title->font();
    bold.setWeight(QFont::Bold);
    title->setFont(bold);
    words->addWidget(title);
    QLabel* promise = label(face.promise, 13, this, true);
    promise->setWordWrap(true);
    words->addWidget(promise);
    row->addLayout(words, 1);
    row->addSpacing(8);
    if (face.tryIt) {
        auto* button = new QPushButton(QStringLiteral("Try it in the notch"), this);
        button->setFont(SettingsInk::font(12.5, true));
        button->setDefault(true);
        QPalette pal = button->palette();
        pal.setColor(QPalette::Button, face.color);
        pal.setColor(QPalette::ButtonText, Qt::white);
        button->setPalette(pal);
        connect(button, &QPushButton::clicked, this, [run = face.tryIt] { run(); });
        row->addWidget(button, 0, Qt::AlignVCenter);
    }
}

PageShell::PageShell(const PageFace& face, QWidget* content, QWidget* parent)
    : QScrollArea(parent)
    , m_column(new QWidget)
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setBackgroundRole(QPalette::Window);

    auto* sheet = new QWidget;
    sheet->setBackgroundRole(QPalette::Window);
    sheet->setAutoFillBackground(true);
    auto* centre = new QHBoxLayout(sheet);
    centre->setContentsMargins(0, 0, 0, 0);
    centre->setSpacing(0);
    m_column->setParent(sheet);
    m_column->setMaximumWidth(maxWidth);
    auto* stack = new QVBoxLayout(m_column);
    stack->setContentsMargins(32, 28, 32, 28);
    stack->setSpacing(22);
    stack->addWidget(new PageHeader(face, m_column));
    if (face.steps)
        stack->addWidget(face.steps());
    if (content)
        stack->addWidget(content);
    if (face.needs)
        stack->addWidget(face.needs());
    if (face.foot)
        stack->addWidget(note(*face.foot, m_column));
    stack->addStretch(1);
    centre->addStretch(0);
    centre->addWidget(m_column, 1);
    centre->addStretch(0);
    setWidget(sheet);
}
