#include "cards/views/ShelfPane.h"

#include "ui/Font.h"
#include "ui/Inks.h"
#include "ui/Porcelain.h"
#include "ui/ViewKit.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

QFont tabFont()
{
    return Font::ui(12, Font::Weight::medium);
}

constexpr double kTabPad = 10;

QString filesTitle()
{
    return QStringLiteral("Files");
}

QString clipboardTitle()
{
    return QStringLiteral("Clipboard");
}

double tabWidth(const QString& title)
{
    return std::ceil(QFontMetricsF(tabFont()).horizontalAdvance(title)) + 2 * kTabPad;
}

} // namespace

ShelfPane& ShelfPane::shared()
{
    static ShelfPane* pane = new ShelfPane(QCoreApplication::instance());
    return *pane;
}

ShelfPane::ShelfPane(QObject* parent)
    : QObject(parent)
{}

void ShelfPane::setClipboard(bool clipboard)
{
    if (m_clipboard == clipboard)
        return;
    m_clipboard = clipboard;
    emit clipboardChanged();
}

ShelfPaneBar::ShelfPaneBar(bool hasFiles, double width, ShelfPane* pane, QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m_hasFiles(hasFiles)
    , m_width(width)
    , m_pane(pane ? pane : &ShelfPane::shared())
{
    setAcceptedMouseButtons(Qt::LeftButton);
    connect(m_pane, &ShelfPane::clipboardChanged, this, [this] { update(); });
}

void ShelfPaneBar::setHasFiles(bool hasFiles)
{
    if (m_hasFiles == hasFiles)
        return;
    m_hasFiles = hasFiles;
    update();
}

QRectF ShelfPaneBar::filesTab() const
{
    return {0, 0, tabWidth(filesTitle()), height};
}

QRectF ShelfPaneBar::clipboardTab() const
{
    return {filesTab().right() + 2, 0, tabWidth(clipboardTitle()), height};
}

bool ShelfPaneBar::hintShown() const
{
    return note().isEmpty() && m_hasFiles && m_pane && !m_pane->clipboard();
}

void ShelfPaneBar::setNote(const QString& subject, const QString& line)
{
    if (subject == m_noteSubject && line == m_noteLine)
        return;
    m_noteSubject = subject;
    m_noteLine = line;
    update();
}

QString ShelfPaneBar::note() const
{
    if (m_noteSubject.isEmpty())
        return m_noteLine;
    return m_noteSubject + QStringLiteral(" · ") + m_noteLine;
}

void ShelfPaneBar::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QColor ink = Color::onShell();
    const bool clip = m_pane && m_pane->clipboard();
    const auto tab = [&](const QRectF& r, const QString& title, bool on) {
        if (on) {
            QColor fill = ink;
            fill.setAlphaF(0.14f);
            painter->setPen(Qt::NoPen);
            painter->setBrush(fill);
            const QRectF chip = r.adjusted(0, 3, 0, -3);
            painter->drawRoundedRect(chip, chip.height() / 2, chip.height() / 2);
        }
        QColor c = ink;
        c.setAlphaF(on ? 1.f : 0.65f);
        painter->setPen(c);
        painter->setFont(tabFont());
        painter->drawText(r, Qt::AlignCenter, title);
    };
    tab(filesTab(), filesTitle(), !clip);
    tab(clipboardTab(), clipboardTitle(), clip);
    if (hintShown()) {
        QColor c = ink;
        c.setAlphaF(0.5f);
        painter->setPen(c);
        painter->setFont(Font::ui(11, Font::Weight::regular));
        painter->drawText(QRectF(0, 0, m_width, height), Qt::AlignRight | Qt::AlignVCenter,
                          QStringLiteral("Drag out to use"));
    }
    if (!note().isEmpty()) {
        const QFont font = Font::ui(11, Font::Weight::medium);
        const QFontMetricsF fm(font);
        // the line whole; the file's name gives up what the tabs leave no room for
        const QString tail =
            m_noteSubject.isEmpty() ? m_noteLine : QStringLiteral(" · ") + m_noteLine;
        const double room = m_width - clipboardTab().right() - 12 - fm.horizontalAdvance(tail);
        const QString text =
            fm.elidedText(m_noteSubject, Qt::ElideMiddle, std::max(room, 0.0)) + tail;
        painter->setPen(TovoInk::ripe());
        painter->setFont(font);
        painter->drawText(QRectF(0, 0, m_width, height), Qt::AlignRight | Qt::AlignVCenter, text);
    }
    painter->restore();
}

void ShelfPaneBar::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    if (!HitGate::open(this)) {
        event->ignore();
        return;
    }
    event->accept();
}

void ShelfPaneBar::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    if (!m_pane)
        return;
    if (filesTab().contains(event->pos()))
        m_pane->setClipboard(false);
    else if (clipboardTab().contains(event->pos()))
        m_pane->setClipboard(true);
}
