#include "ui/SettingsKit.h"

#include "ui/Font.h"
#include "ui/NoirKit.h"
#include "ui/Symbols.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The header's "Try it in the notch": a capsule in the page's colour.
class TryButton final : public QAbstractButton
{
public:
    TryButton(const QColor& color, QWidget* parent)
        : QAbstractButton(parent)
        , m_color(color)
    {
        setText(QStringLiteral("Try it in the notch"));
        setFont(SettingsInk::font(12.5, true));
        setCursor(Qt::PointingHandCursor);
    }

    QSize sizeHint() const override
    {
        const int words = fontMetrics().horizontalAdvance(text());
        return {kPad + kIcon + kGap + words + kPad, kHeight};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor fill = m_color;
        if (isDown())
            fill = fill.darker(115);
        if (!isEnabled())
            fill.setAlphaF(0.5f);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
        const double y = (height() - kIcon) / 2.0;
        Symbols::paint(&p, QStringLiteral("play.fill"), QRectF(kPad, y, kIcon, kIcon), Qt::white);
        p.setPen(Qt::white);
        p.setFont(font());
        p.drawText(QRectF(kPad + kIcon + kGap, 0, width() - kPad * 2 - kIcon - kGap, height()),
                   Qt::AlignVCenter | Qt::AlignLeft, text());
    }

private:
    static constexpr int kPad = 14;
    static constexpr int kIcon = 11;
    static constexpr int kGap = 6;
    static constexpr int kHeight = 30;
    QColor m_color;
};

// Whether two stored values are the same choice.
bool sameValue(const QVariant& a, const QVariant& b)
{
    const auto numeric = [](const QVariant& v) {
        switch (v.metaType().id()) {
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            return true;
        default:
            return false;
        }
    };
    if (numeric(a) && numeric(b)) {
        const double x = a.toDouble();
        const double y = b.toDouble();
        return x == y || std::abs(x - y) <= 1e-9 * std::max(std::abs(x), std::abs(y));
    }
    return a.isValid() && a == b;
}

QLabel* note(const QString& text, QWidget* parent)
{
    QLabel* l = SettingsInk::label(text, 11.5, parent, true);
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

QLabel* label(const QString& text, double size, QWidget* parent, bool secondary, bool semibold)
{
    auto* l = new QLabel(text, parent);
    l->setFont(font(size, semibold));
    l->setTextFormat(Qt::PlainText);
    if (secondary) {
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, SettingsInk::secondary(parent));
        l->setPalette(pal);
    }
    return l;
}

QLabel* caption(const QString& text, QWidget* parent)
{
    QLabel* l = label(text.toUpper(), 11, parent, true, true);
    l->setContentsMargins(4, 0, 0, 0);
    return l;
}

QPainterPath outline(const QWidget* widget, double radius)
{
    const QRectF r = QRectF(widget->rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (radius < 0)
        radius = r.height() / 2;
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    return path;
}

void surface(QPainter& painter, const QWidget* widget, double radius, const QColor& fill)
{
    const QPainterPath path = outline(widget, radius);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(path, fill);
    QColor edge = widget->palette().color(QPalette::WindowText);
    edge.setAlphaF(0.07f);
    painter.setPen(QPen(edge, 1));
    painter.drawPath(path);
}

} // namespace SettingsInk

SCard::SCard(const std::optional<QString>& title, const std::optional<QString>& footer,
             QWidget* parent)
    : QWidget(parent)
    , m_body(new SSurface(12, this))
    , m_rows(new QVBoxLayout(m_body))
    , m_footer(note({}, this))
{
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(6);
    if (title)
        stack->addWidget(SettingsInk::caption(*title, this));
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
    QLabel* head = SettingsInk::label(title, 13, this);
    head->setWordWrap(true);
    words->addWidget(head);
    m_title = head;
    if (sub) {
        QLabel* second = SettingsInk::label(*sub, 11.5, this, true);
        second->setWordWrap(true);
        words->addWidget(second);
        m_sub = second;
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

SSurface::SSurface(double radius, QWidget* parent)
    : QWidget(parent)
    , m_radius(radius)
{}

void SSurface::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    SettingsInk::surface(p, this, m_radius, palette().color(QPalette::Base));
}

SMiddleLine::SMiddleLine(const QString& text, const QString& tip, QWidget* parent)
    : QLabel(parent)
    , m_text(text)
{
    setTextFormat(Qt::PlainText);
    setFont(SettingsInk::font(13));
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, SettingsInk::secondary(this));
    setPalette(pal);
    setToolTip(tip);
    setText(text);
}

QSize SMiddleLine::sizeHint() const
{
    return {int(std::ceil(QFontMetricsF(font()).horizontalAdvance(m_text))),
            QLabel::sizeHint().height()};
}

QSize SMiddleLine::minimumSizeHint() const
{
    return {std::min(sizeHint().width(), kLeast), QLabel::minimumSizeHint().height()};
}

void SMiddleLine::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    setText(fontMetrics().elidedText(m_text, Qt::ElideMiddle, contentsRect().width()));
}

STile::STile(const QString& symbol, const QColor& color, int size, QWidget* parent)
    : QWidget(parent)
    , m_symbol(symbol)
    , m_color(color)
{
    setFixedSize(size, size);
}

void STile::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    IconTile::draw(&p, {0, 0}, m_symbol, m_color, width());
}

SPicker::SPicker(QList<PickerItem> items, std::function<QVariant()> get,
                 std::function<void(const QVariant&)> set, QWidget* parent)
    : QComboBox(parent)
    , m_items(std::move(items))
    , m_get(std::move(get))
    , m_set(std::move(set))
{
    for (const PickerItem& item : m_items)
        addItem(item.label);
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    refresh();
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (index < 0 || index >= m_items.size())
            return;
        if (m_set)
            m_set(m_items.at(index).value);
        refresh();
    });
}

void SPicker::refresh()
{
    setCurrentIndex(m_get ? indexOf(m_items, m_get()) : -1);
}

int SPicker::indexOf(const QList<PickerItem>& items, const QVariant& value)
{
    for (int i = 0; i < items.size(); ++i)
        if (sameValue(items.at(i).value, value))
            return i;
    return -1;
}

SPicker* picker(const QList<PickerItem>& items, std::function<QVariant()> get,
                std::function<void(const QVariant&)> set, QWidget* parent)
{
    return new SPicker(items, std::move(get), std::move(set), parent);
}

SSegments::SSegments(const QStringList& labels, int current, std::function<void(int)> chosen,
                     QWidget* parent)
    : QWidget(parent)
    , m_group(new QButtonGroup(this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_group->setExclusive(true);
    for (int i = 0; i < labels.size(); ++i) {
        auto* button = new QPushButton(labels.at(i), this);
        button->setCheckable(true);
        button->setFont(SettingsInk::font(12));
        m_group->addButton(button, i);
        row->addWidget(button);
    }
    setCurrent(current);
    connect(m_group, &QButtonGroup::idClicked, this, [chosen = std::move(chosen)](int id) {
        if (chosen)
            chosen(id);
    });
}

int SSegments::current() const
{
    return m_group->checkedId();
}

void SSegments::setCurrent(int index)
{
    if (QAbstractButton* button = m_group->button(index))
        button->setChecked(true);
}

SFlow::SFlow(int spacing, QWidget* parent)
    : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(spacing);
}

SFlow::~SFlow()
{
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void SFlow::addItem(QLayoutItem* item)
{
    m_items.append(item);
}

QLayoutItem* SFlow::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

int SFlow::heightForWidth(int width) const
{
    return place(QRect(0, 0, width, 0), false);
}

QSize SFlow::minimumSize() const
{
    QSize least;
    for (const QLayoutItem* item : m_items)
        if (!item->isEmpty())
            least = least.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return least + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize SFlow::sizeHint() const
{
    int width = 0;
    int height = 0;
    for (const QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        width += (width > 0 ? spacing() : 0) + item->sizeHint().width();
        height = std::max(height, item->sizeHint().height());
    }
    const QMargins m = contentsMargins();
    return {width + m.left() + m.right(), height + m.top() + m.bottom()};
}

void SFlow::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    place(rect, true);
}

int SFlow::place(const QRect& rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    const int gap = spacing();
    int x = area.left();
    int y = area.top();
    int lineHeight = 0;
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        // an item wider than the whole line still gets a line of its own
        const QSize size = item->sizeHint().boundedTo(QSize(area.width(), QWIDGETSIZE_MAX));
        if (x > area.left() && x + size.width() > area.right() + 1) {
            x = area.left();
            y += lineHeight + gap;
            lineHeight = 0;
        }
        if (apply)
            item->setGeometry(QRect(QPoint(x, y), size));
        x += size.width() + gap;
        lineHeight = std::max(lineHeight, size.height());
    }
    const QMargins m = contentsMargins();
    return y + lineHeight - area.top() + m.top() + m.bottom();
}

PageHeader::PageHeader(const PageFace& face, QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    row->addWidget(new STile(face.symbol, face.color, 56, this), 0, Qt::AlignVCenter);
    auto* words = new QVBoxLayout;
    words->setSpacing(4);
    QLabel* title = SettingsInk::label(face.title, 26, this);
    QFont bold = title->font();
    bold.setWeight(QFont::Bold);
    title->setFont(bold);
    // a long title beside the try-it button takes two lines in a narrow window
    title->setWordWrap(true);
    words->addWidget(title);
    QLabel* promise = SettingsInk::label(face.promise, 13, this, true);
    promise->setWordWrap(true);
    words->addWidget(promise);
    row->addLayout(words, 1);
    row->addSpacing(8);
    if (face.tryIt) {
        auto* button = new TryButton(face.color, this);
        connect(button, &QAbstractButton::clicked, this, [run = face.tryIt] { run(); });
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
