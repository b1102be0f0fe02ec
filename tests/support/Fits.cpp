#include "support/Fits.h"

#include "ui/SheetKit.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QScrollBar>
#include <QTextDocument>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

const QChar kEllipsis(0x2026);

// Draws nothing and keeps every piece of text it is given.
class TextEngine final : public QPaintEngine
{
public:
    TextEngine()
        : QPaintEngine(QPaintEngine::AllFeatures)
    {}

    QStringList texts;

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override
    {}
    void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
    void drawRects(const QRectF*, int) override {}
    void drawRects(const QRect*, int) override {}
    void drawLines(const QLineF*, int) override {}
    void drawLines(const QLine*, int) override {}
    void drawEllipse(const QRectF&) override {}
    void drawEllipse(const QRect&) override {}
    void drawPoints(const QPointF*, int) override {}
    void drawPoints(const QPoint*, int) override {}
    void drawTextItem(const QPointF&, const QTextItem& item) override { texts << item.text(); }
    Type type() const override { return QPaintEngine::User; }
};

// A surface of the widget's size and resolution that only reads the text.
class TextDevice final : public QPaintDevice
{
public:
    explicit TextDevice(const QWidget& like)
        : m_size(like.size())
        , m_dpiX(like.logicalDpiX())
        , m_dpiY(like.logicalDpiY())
    {}

    QPaintEngine* paintEngine() const override { return &m_engine; }
    QStringList texts() const { return m_engine.texts; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmWidthMM:
            return int(m_size.width() * 25.4 / m_dpiX);
        case PdmHeightMM:
            return int(m_size.height() * 25.4 / m_dpiY);
        case PdmNumColors:
            return 0;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmPhysicalDpiX:
            return m_dpiX;
        case PdmDpiY:
        case PdmPhysicalDpiY:
            return m_dpiY;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        }
        return 0;
    }

private:
    QSize m_size;
    int m_dpiX;
    int m_dpiY;
    mutable TextEngine m_engine;
};

QString name(const QWidget* w, const QWidget& root)
{
    QString text;
    if (const auto* l = qobject_cast<const QLabel*>(w))
        text = l->text();
    else if (const auto* b = qobject_cast<const QAbstractButton*>(w))
        text = b->text();
    else if (const auto* c = qobject_cast<const QComboBox*>(w))
        text = c->currentText();
    else if (const auto* e = qobject_cast<const ElidedLabel*>(w))
        text = e->text();
    const QRect box(w->mapTo(&root, QPoint(0, 0)), w->size());
    QString out = QString::fromLatin1(w->metaObject()->className());
    if (!text.isEmpty())
        out += QStringLiteral(" \"%1\"").arg(text.left(40));
    return out + QStringLiteral(" at %1,%2 %3x%4")
                     .arg(box.x())
                     .arg(box.y())
                     .arg(box.width())
                     .arg(box.height());
}

// Whether `w` is the part of a scrolling view that its content moves in.
bool scrolls(const QWidget* w)
{
    const auto* area = qobject_cast<const QAbstractScrollArea*>(w ? w->parentWidget() : nullptr);
    return area && area->viewport() == w;
}

// A part of a control that its style lays out (a spin box's text field).
bool inside(const QWidget* w)
{
    const QWidget* holder = w->parentWidget();
    return qobject_cast<const QAbstractSpinBox*>(holder) || qobject_cast<const QComboBox*>(holder);
}

void checkPlace(const QWidget* w, const QWidget& root, QStringList& out)
{
    const QWidget* holder = w->parentWidget();
    if (!holder || w == &root)
        return;
    const QRect r = w->geometry();
    if (r.left() < 0 || r.right() >= holder->width())
        out << name(w, root) + QStringLiteral(" runs past the side of ") + name(holder, root);
    else if (!scrolls(holder) && (r.top() < 0 || r.bottom() >= holder->height()))
        out << name(w, root) + QStringLiteral(" runs past the bottom of ") + name(holder, root);
}

void checkRoom(const QWidget* w, const QWidget& root, QStringList& out)
{
    const QSize least = w->minimumSizeHint();
    const QSizePolicy policy = w->sizePolicy();
    if (policy.horizontalPolicy() != QSizePolicy::Ignored && w->width() < least.width())
        out << name(w, root) + QStringLiteral(" is narrower than its least %1").arg(least.width());
    const int high = w->hasHeightForWidth() ? w->heightForWidth(w->width()) : least.height();
    if (policy.verticalPolicy() != QSizePolicy::Ignored && w->height() < high)
        out << name(w, root) + QStringLiteral(" is lower than its least %1").arg(high);
}

// The width a one-line label needs for the text it holds now.
int textNeed(const QLabel& l)
{
    if (Qt::mightBeRichText(l.text()) && l.textFormat() != Qt::PlainText)
        return l.sizeHint().width();
    const QMargins m = l.contentsMargins();
    const int margin = std::max(l.margin(), 0) * 2;
    const int indent = std::max(l.indent(), 0);
    return int(std::ceil(QFontMetricsF(l.font()).horizontalAdvance(l.text()))) + m.left() +
           m.right() + margin + indent;
}

void checkText(const QWidget* w, const QWidget& root, QStringList& out)
{
    int need = 0;
    if (const auto* l = qobject_cast<const QLabel*>(w); l && !l->wordWrap() && !l->text().isEmpty())
        need = textNeed(*l);
    else if (const auto* b = qobject_cast<const QAbstractButton*>(w);
             b && !b->text().isEmpty() && !b->layout()) // with a layout, its labels draw
        need = b->sizeHint().width();
    if (w->width() < need)
        out << name(w, root) +
                   QStringLiteral(" cuts its text: %1 wide of %2").arg(w->width()).arg(need);
}

void checkScrolling(const QWidget* w, const QWidget& root, QStringList& out)
{
    const auto* area = qobject_cast<const QAbstractScrollArea*>(w);
    if (!area)
        return;
    for (const QScrollBar* bar : {area->verticalScrollBar(), area->horizontalScrollBar()})
        if (bar->maximum() > 0 && !bar->isVisibleTo(&root))
            out << name(w, root) +
                       QStringLiteral(" runs %1 px past without a scroll bar").arg(bar->maximum());
}

// The texts the widgets of `root` hold whole, which a drawn piece may be part of.
QStringList held(const QWidget& root)
{
    QStringList out;
    for (const QWidget* w : root.findChildren<QWidget*>()) {
        if (const auto* l = qobject_cast<const QLabel*>(w))
            out << l->text();
        else if (const auto* b = qobject_cast<const QAbstractButton*>(w))
            out << b->text();
        else if (const auto* e = qobject_cast<const ElidedLabel*>(w))
            out << e->text();
        else if (const auto* line = qobject_cast<const QLineEdit*>(w))
            out << line->text() << line->placeholderText();
        else if (const auto* c = qobject_cast<const QComboBox*>(w))
            for (int i = 0; i < c->count(); ++i)
                out << c->itemText(i);
        else if (const auto* list = qobject_cast<const QListWidget*>(w))
            for (int i = 0; i < list->count(); ++i)
                out << list->item(i)->text();
    }
    return out;
}

// The strings `root` draws, each as one piece of text was given to the painter.
QStringList drawnTexts(QWidget& root)
{
    TextDevice device(root);
    QPainter painter(&device);
    root.render(&painter, {}, {}, QWidget::DrawChildren);
    painter.end();
    return device.texts();
}

void checkEllipses(QWidget& root, QStringList& out)
{
    const QStringList whole = held(root);
    for (const QString& piece : drawnTexts(root)) {
        if (!piece.contains(kEllipsis))
            continue;
        const bool kept = std::any_of(whole.begin(), whole.end(),
                                      [&](const QString& text) { return text.contains(piece); });
        if (!kept)
            out << QStringLiteral("\"%1\" is drawn cut short").arg(piece);
    }
}

} // namespace

QStringList unfit(QWidget& root)
{
    QStringList out;
    for (const QWidget* w : root.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&root) || w->isWindow() || inside(w))
            continue;
        checkPlace(w, root, out);
        checkRoom(w, root, out);
        checkText(w, root, out);
        checkScrolling(w, root, out);
    }
    checkEllipses(root, out);
    return out;
}
