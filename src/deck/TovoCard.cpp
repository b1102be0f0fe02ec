#include "deck/TovoCard.h"

#include "Tovo/account/TovoWindow.h"
#include "Tovo/ask/AskBar.h"
#include "Tovo/live/TovoLive.h"
#include "deck/CardKit.h"
#include "privacy/VeilCenter.h"
#include "ui/Font.h"
#include "ui/Inks.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFontMetricsF>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <cmath>

namespace {

// The big figure: a button that opens the lead's page.
class Figure : public QGraphicsObject
{
public:
    Figure(const QString& text, const QColor& color, double maxW, std::function<void()> tap,
           QGraphicsItem* parent)
        : QGraphicsObject(parent)
        , m_text(text)
        , m_color(color)
        , m_tap(std::move(tap))
        , m_press(this)
    {
        setAcceptedMouseButtons(Qt::LeftButton);
        // shrinks down to 0.6 of 34 pt before it truncates
        QFont f = Font::ui(34, Font::Weight::light);
        const double natural = QFontMetricsF(f).horizontalAdvance(text);
        if (natural > maxW)
            f.setPixelSize(int(std::max(34 * 0.6, 34 * maxW / std::max(natural, 1.0))));
        m_font = f;
        m_w = std::min(std::ceil(QFontMetricsF(f).horizontalAdvance(text)), maxW);
    }
    QRectF boundingRect() const override { return {0, 0, m_w, 40}; }
    void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        p->save();
        m_press.apply(p, boundingRect());
        CardKit::line(p, boundingRect(), m_text, m_font, m_color);
        p->restore();
    }

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* e) override
    {
        m_press.press(true);
        e->accept();
    }
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* e) override
    {
        m_press.press(false);
        if (boundingRect().contains(e->pos()) && m_tap)
            m_tap();
    }

private:
    QString m_text;
    QColor m_color;
    QFont m_font;
    double m_w = 0;
    std::function<void()> m_tap;
    PressStyle m_press;
};

CardChip::Spec chip(const QString& title, std::optional<QString> key, const QString& icon)
{
    return {.title = title,
            .key = std::move(key),
            .icon = icon,
            .font = Font::ui(12, Font::Weight::medium),
            .padding = 12,
            .height = 26,
            .fill = 0.1};
}

} // namespace

TovoCard::TovoCard(const Inputs& in, const QSizeF& size, QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m(in)
    , m_size(size)
{
    if (!m.block) {
        m.block = [](bool veiled, const QDateTime& at) {
            return TovoLive::shared().block(veiled, at);
        };
        // the live feed's answers redraw the card; an injected block is the caller's
        connect(&TovoLive::shared(), &TovoLive::pulseChanged, this, &TovoCard::rebuild);
    }
    if (!m.now)
        m.now = [] { return QDateTime::currentDateTimeUtc(); };
    if (!m.open)
        m.open = &TovoCard::openAnchor;
    if (!m.window)
        m.window = [] { TovoWindow::show(); };
    if (!m.ask)
        m.ask = [] { AskBar::shared().toggle(AskModel::Mode::ask); };
    setFlag(ItemHasNoContents);
    setAcceptedMouseButtons(Qt::NoButton);
    m_clock = new QTimer(this);
    m_clock->setInterval(60 * 1000);
    connect(m_clock, &QTimer::timeout, this, &TovoCard::tick);
    m_clock->start();
    rebuild();
}

std::optional<PulseLine> TovoCard::lead(const QList<PulseLine>& lines)
{
    for (const PulseLine& l : lines)
        if (l.alarm)
            return l;
    if (lines.isEmpty())
        return std::nullopt;
    return lines.front();
}

QString TovoCard::summary(const QList<PulseLine>& lines)
{
    const std::optional<PulseLine> first = lead(lines);
    QStringList parts;
    for (const PulseLine& l : lines)
        if (!first || l.label != first->label)
            parts << l.label + QStringLiteral("  ") + l.value;
    return parts.join(QStringLiteral("   ·   "));
}

void TovoCard::openAnchor(const QString& anchor)
{
    if (VeilCenter::shared().sharing()) {
        QApplication::beep();
        return;
    }
    const std::optional<QUrl> url = TovoLive::shared().webURL(anchor);
    if (!url) {
        QApplication::beep();
        return;
    }
    QDesktopServices::openUrl(*url);
}

void TovoCard::setVeiled(bool veiled)
{
    if (m_veiled == veiled)
        return;
    m_veiled = veiled;
    rebuild();
}

void TovoCard::tick()
{
    rebuild();
}

void TovoCard::rebuild()
{
    if (m_face) {
        m_face->hide();
        m_face->deleteLater();
    }
    auto* face = new CardFace(m_size, this);
    m_face = face;
    const double W = m_size.width();
    const double H = m_size.height();
    const PulseBlock block = m.block(m_veiled, m.now());

    const auto message = [&](const QString& text, const QString& button) {
        auto* c =
            new CardChip(chip(button, std::nullopt, QStringLiteral("building.2")), m.window, face);
        const QFont f = Font::ui(14, Font::Weight::regular);
        const QRectF textBox(0, 0, W, 2 * QFontMetricsF(f).lineSpacing());
        const double top = (H - textBox.height() - 10 - 26) / 2;
        c->setPos(0, top + textBox.height() + 10);
        face->draw = [=](QPainter* p) {
            p->setFont(f);
            p->setPen(CardKit::ink(0.75));
            p->drawText(textBox.translated(0, top), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                        text);
        };
    };
    if (std::holds_alternative<PulseHidden>(block)) {
        message(QStringLiteral("TOVO isn't connected on this computer."),
                QStringLiteral("Sign in to TOVO…"));
        return;
    }
    if (const auto* said = std::get_if<PulseMessage>(&block)) {
        message(said->text, QStringLiteral("Open TOVO…"));
        return;
    }
    const PulseRows& rows = std::get<PulseRows>(block);
    const std::optional<PulseLine> first = lead(rows.lines);
    const QString anchor = first ? first->anchor : QStringLiteral("#dashboard");
    auto open = m.open;

    // the chips on the right, 6 pt apart, centred
    auto* askChip = new CardChip(
        chip(QStringLiteral("Ask"), QStringLiteral("⌃⌥K"), QStringLiteral("magnifyingglass")),
        m.ask, face);
    auto* openChip = new CardChip(
        chip(QStringLiteral("Open TOVO"), std::nullopt, QStringLiteral("arrow.up.right")),
        [open, anchor] { open(anchor); }, face);
    const double chipsTop = (H - 26 - 6 - 26) / 2;
    askChip->setPos(W - askChip->boundingRect().width(), chipsTop);
    openChip->setPos(W - openChip->boundingRect().width(), chipsTop + 32);
    const double columnW = std::max(
        W - std::max(askChip->boundingRect().width(), openChip->boundingRect().width()) - 18, 0.0);

    const QColor terracotta = TovoInk::terracotta();
    const QString rest = summary(rows.lines);
    const std::optional<QString> note = rows.note;
    const double columnH = (first ? 15 + 2 + 40 + 2 : 0) + 15 + (note ? 2 + 13 : 0);
    const double top = (H - columnH) / 2;
    double y = top;
    if (first) {
        y += 15 + 2;
        auto* fig = new Figure(
            first->value, first->alarm ? terracotta : CardKit::ink(), columnW,
            [open, a = first->anchor] { open(a); }, face);
        fig->setPos(0, y);
        y += 40 + 2;
    }
    const double summaryY = y;
    face->draw = [=](QPainter* p) {
        if (first) {
            const QFont label =
                Font::ui(12, first->alarm ? Font::Weight::semibold : Font::Weight::regular);
            CardKit::line(p, QRectF(0, top, columnW, 15), first->label, label,
                          first->alarm ? terracotta : CardKit::ink(0.55));
        }
        CardKit::line(p, QRectF(0, summaryY, columnW, 15), rest,
                      Font::ui(11.5, Font::Weight::regular), CardKit::ink(0.6));
        if (note)
            CardKit::line(p, QRectF(0, summaryY + 15 + 2, columnW, 13), *note,
                          Font::ui(9.5, Font::Weight::regular), CardKit::ink(0.4));
    };
}
