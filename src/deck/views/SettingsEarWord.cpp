#include "deck/views/SettingsEarWord.h"

#include "ui/Font.h"
#include "ui/Porcelain.h"
#include "ui/Symbols.h"
#include "ui/ViewKit.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QPainter>
#include <QPointer>

#include <cmath>

namespace {

constexpr double kSymbol = 13; // pt the symbol's box takes
constexpr double kSpacing = 5; // pt between symbol and word
constexpr double kPadding = 8; // pt on each side
constexpr double kLabelH = 22; // pt, the label's own height
const char kExposed[] = "ombry.exposesWords";

QString word()
{
    return QStringLiteral("Settings");
}

// The word as a button of the view, in screen coordinates.
class WordAccessible final : public QAccessibleObject, public QAccessibleActionInterface
{
public:
    WordAccessible(SettingsEarWord* word, QGraphicsView* view)
        : QAccessibleObject(word)
        , m_word(word)
        , m_view(view)
    {}

    QAccessibleInterface* parent() const override
    {
        return m_view ? QAccessible::queryAccessibleInterface(m_view.data()) : nullptr;
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name:
            return SettingsEarWord::accessibleName();
        case QAccessible::Description:
            return SettingsEarWord::tooltip();
        default:
            return {};
        }
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.invisible = !m_word || !m_word->isVisible();
        return s;
    }
    QRect rect() const override
    {
        if (!m_word || !m_view)
            return {};
        const QPolygon shown = m_view->mapFromScene(m_word->mapToScene(m_word->boundingRect()));
        const QRect local = shown.boundingRect();
        return QRect(m_view->viewport()->mapToGlobal(local.topLeft()), local.size());
    }
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        return QAccessibleObject::interface_cast(t);
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override
    {
        if (action == pressAction() && m_word)
            m_word->activate();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<SettingsEarWord> m_word;
    QPointer<QGraphicsView> m_view;
};

// The view as assistive tools see it: its own children, then the words of
// its scene.
class ViewAccessible final : public QAccessibleWidget
{
public:
    explicit ViewAccessible(QGraphicsView* view)
        : QAccessibleWidget(view, QAccessible::Client)
    {}

    int childCount() const override
    {
        return QAccessibleWidget::childCount() + int(words().size());
    }
    QAccessibleInterface* child(int index) const override
    {
        const int own = QAccessibleWidget::childCount();
        if (index < own)
            return QAccessibleWidget::child(index);
        const QList<SettingsEarWord*> list = words();
        if (index - own >= list.size())
            return nullptr;
        return QAccessible::queryAccessibleInterface(list.at(index - own));
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const int own = QAccessibleWidget::indexOfChild(child);
        if (own >= 0)
            return own;
        const QList<SettingsEarWord*> list = words();
        for (int i = 0; i < list.size(); ++i)
            if (child && child->object() == list.at(i))
                return QAccessibleWidget::childCount() + i;
        return -1;
    }

private:
    QList<SettingsEarWord*> words() const
    {
        QList<SettingsEarWord*> out;
        auto* view = static_cast<QGraphicsView*>(widget());
        if (!view->scene())
            return out;
        for (QGraphicsItem* item : view->scene()->items(Qt::AscendingOrder))
            if (auto* w = dynamic_cast<SettingsEarWord*>(item))
                out << w;
        return out;
    }
};

QPointer<QGraphicsView> viewOf(SettingsEarWord* word)
{
    if (!word->scene())
        return nullptr;
    for (QGraphicsView* view : word->scene()->views())
        if (view->property(kExposed).toBool())
            return view;
    return nullptr;
}

QAccessibleInterface* factory(const QString& className, QObject* object)
{
    if (className == QLatin1String("SettingsEarWord"))
        if (auto* word = qobject_cast<SettingsEarWord*>(object))
            return new WordAccessible(word, viewOf(word));
    if (className == QLatin1String("QGraphicsView"))
        if (auto* view = qobject_cast<QGraphicsView*>(object);
            view && view->property(kExposed).toBool())
            return new ViewAccessible(view);
    return nullptr;
}

} // namespace

SettingsEarWord::SettingsEarWord(QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m_width(width())
    , m_press(this)
{
    setAcceptedMouseButtons(Qt::LeftButton);
    setToolTip(tooltip());
    setHeight(kLabelH);
}

double SettingsEarWord::width()
{
    const QFontMetricsF metrics(Porcelain::nsFont(13, Font::Weight::medium));
    const double text = std::ceil(metrics.horizontalAdvance(word()));
    return std::max(text + kSymbol + kSpacing + 2 * kPadding, minSide);
}

QString SettingsEarWord::tooltip()
{
    return QStringLiteral("Settings — Simple or Full, and everything else");
}

QString SettingsEarWord::accessibleName()
{
    return word();
}

std::function<void()>& SettingsEarWord::onOpen()
{
    static std::function<void()> hook;
    return hook;
}

void SettingsEarWord::exposeOn(QGraphicsView* view)
{
    static const bool installed = [] {
        QAccessible::installFactory(&factory);
        return true;
    }();
    Q_UNUSED(installed);
    view->setProperty(kExposed, true);
}

void SettingsEarWord::setHeight(double height)
{
    const double h = std::max(height, minSide);
    const double w = std::max(width(), minSide);
    if (h == m_height && w == m_width)
        return;
    prepareGeometryChange();
    m_height = h;
    m_width = w;
}

void SettingsEarWord::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const QRectF r = boundingRect();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    m_press.apply(painter, r);
    QColor ink = Color::onShell();
    ink.setAlphaF(0.65f);
    const QRectF label(kPadding, r.center().y() - kLabelH / 2, r.width() - 2 * kPadding, kLabelH);
    const QRectF symbol(label.left(), label.center().y() - kSymbol / 2, kSymbol, kSymbol);
    // the symbol at 11 pt semibold fills about 11 of its 13 pt
    Symbols::paint(painter, QStringLiteral("gearshape"), symbol.adjusted(1, 1, -1, -1), ink);
    painter->setPen(ink);
    painter->setFont(Font::ui(13, Font::Weight::medium));
    painter->drawText(QRectF(symbol.right() + kSpacing, label.top(),
                             label.right() - symbol.right() - kSpacing, kLabelH),
                      Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, word());
    painter->restore();
}

void SettingsEarWord::activate()
{
    if (onOpen())
        onOpen()();
}

void SettingsEarWord::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    if (!HitGate::open(this)) {
        event->ignore();
        return;
    }
    m_press.press(true);
    event->accept();
}

void SettingsEarWord::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    m_press.press(false);
    if (boundingRect().contains(event->pos()))
        activate();
}
