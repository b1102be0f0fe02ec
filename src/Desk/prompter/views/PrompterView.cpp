#include "Desk/prompter/views/PrompterView.h"

#include "Desk/prompter/Prompter.h"
#include "Desk/prompter/PrompterRules.h"
#include "ui/Font.h"
#include "ui/Symbols.h"
#include "ui/TokenAnimation.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr double kPadX = 22;
constexpr double kPadY = 12;
constexpr double kRowHeight = 18;
constexpr double kLineGap = 2;
const QColor kOrange(255, 159, 10);
const QColor kSecondary(235, 235, 245, 153);

// One symbol of the control row: 12 pt semibold, white at 0.8.
class GlyphButton final : public QAbstractButton
{
public:
    GlyphButton(const QString& symbol, QWidget* parent)
        : QAbstractButton(parent)
        , m_symbol(symbol)
    {
        setFixedSize(18, int(kRowHeight));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
        setAccessibleName(symbol);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double alpha = isDown() ? 0.5 : 0.8;
        Symbols::paint(&p, m_symbol, QRectF(3, 3, 12, 12), QColor(255, 255, 255, int(alpha * 255)));
    }

private:
    QString m_symbol;
};

// The status: the problem in orange, else a symbol and a word in the secondary ink.
class StatusLine final : public QWidget
{
public:
    StatusLine(Prompter& model, QWidget* parent)
        : QWidget(parent)
        , m_model(model)
    {
        setFixedHeight(int(kRowHeight));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QFont font = Font::ui(10.5, Font::Weight::regular);
        p.setFont(font);
        const QFontMetricsF fm(font);
        double x = 0;
        QColor ink = kSecondary;
        QString text;
        if (m_model.problem()) {
            ink = kOrange;
            text = *m_model.problem();
        } else {
            const bool on = m_model.listening();
            Symbols::paint(&p, on ? QStringLiteral("waveform") : QStringLiteral("pause"),
                           QRectF(0, (height() - 11) / 2.0, 11, 11), ink);
            x = 15;
            text = on ? QStringLiteral("Following your voice") : QStringLiteral("Paused");
        }
        p.setPen(ink);
        const QRectF box(x, 0, width() - x, height());
        p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter,
                   fm.elidedText(text, Qt::ElideRight, box.width()));
    }

private:
    Prompter& m_model;
};

} // namespace

PrompterView::PrompterView(Prompter& model, Hooks hooks, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_hooks(std::move(hooks))
{
    setFixedSize(kWidth, kHeight);
    setAttribute(Qt::WA_TranslucentBackground);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(int(kPadX), int(kPadY), int(kPadX), int(kPadY));
    column->setSpacing(4);
    column->addStretch(1); // the text block is painted above the row
    auto* row = new QHBoxLayout();
    row->setSpacing(14);
    column->addLayout(row);

    const auto button = [this, row](const char* symbol, std::function<void()> action) {
        auto* b = new GlyphButton(QString::fromLatin1(symbol), this);
        connect(b, &QAbstractButton::clicked, this, std::move(action));
        row->addWidget(b);
        m_buttons << b;
    };
    button("chevron.left", [this] { m_model.nudge(-1); });
    button("chevron.right", [this] { m_model.nudge(+1); });
    button("arrow.counterclockwise", [this] { m_model.start(); });
    m_status = new StatusLine(m_model, this);
    row->addWidget(m_status, 1);
    button("pencil", [this] {
        if (m_hooks.edit)
            m_hooks.edit();
    });
    button("xmark", [this] {
        m_model.stop();
        if (m_hooks.close)
            m_hooks.close();
    });

    const auto repaint = [this] {
        update();
        m_status->update();
    };
    connect(&m_model, &Prompter::scriptChanged, this, repaint);
    connect(&m_model, &Prompter::listeningChanged, this, repaint);
    connect(&m_model, &Prompter::problemChanged, this, repaint);
    connect(&m_model, &Prompter::positionChanged, this, &PrompterView::positionMoved);
    m_from = m_model.position();
}

QString PrompterView::status() const
{
    if (m_model.problem())
        return *m_model.problem();
    return m_model.listening() ? QStringLiteral("Following your voice") : QStringLiteral("Paused");
}

QList<QAbstractButton*> PrompterView::buttons() const
{
    return m_buttons;
}

void PrompterView::positionMoved()
{
    if (m_move)
        m_move->stop();
    const std::optional<MT::Anim>& anim = m_model.positionAnim();
    if (!anim) {
        m_moved = 1;
        m_from = m_model.position();
        update();
        return;
    }
    m_moved = 0;
    const int to = m_model.position();
    m_move = TokenAnimation::run(*anim, 0, this, [this, to](double v) {
        m_moved = std::clamp(v, 0.0, 1.0);
        if (m_moved >= 1)
            m_from = to;
        update();
    });
}

double PrompterView::wordAlpha(int index) const
{
    const auto alpha = [index](int position) { return index < position ? 0.45 : 1.0; };
    const double from = alpha(m_from);
    return from + (alpha(m_model.position()) - from) * m_moved;
}

void PrompterView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), 22, 22);
    p.fillPath(card, QColor(0, 0, 0, int(0.92 * 255)));
    const QRectF box(kPadX, kPadY, width() - 2 * kPadX, height() - 2 * kPadY - kRowHeight - 4);
    paintLines(p, box);
}

void PrompterView::paintLines(QPainter& p, const QRectF& box) const
{
    const PrompterRules::Script& script = m_model.script();
    const std::vector<PrompterRules::Range> lines =
        PrompterRules::lines(script.shown, PrompterRules::width);
    if (lines.empty()) {
        p.setFont(Font::ui(21, Font::Weight::regular));
        p.setPen(kSecondary);
        p.drawText(box, Qt::AlignLeft | Qt::AlignTop, QStringLiteral("No text yet"));
        return;
    }
    const int current = PrompterRules::line(m_model.position(), lines);
    const int first = std::max(current - 1, 0);
    const int end = std::min(current + 3, int(lines.size()));
    double y = box.top();
    for (int i = first; i < end; ++i) {
        const bool isCurrent = i == current;
        const QFont font = Font::ui(21, isCurrent ? Font::Weight::semibold : Font::Weight::regular);
        const QFontMetricsF fm(font);
        const double opacity = isCurrent ? 1 : i < current ? 0.3 : i == current + 1 ? 0.75 : 0.45;
        p.setFont(font);
        double x = box.left();
        const double baseline = y + fm.ascent();
        const PrompterRules::Range& r = lines[std::size_t(i)];
        for (int w = r.lower; w < r.upper; ++w) {
            QString word = script.shown[w] + u' ';
            const double room = box.right() - x;
            // one line at most: what does not fit ends in an ellipsis
            const bool cut = fm.horizontalAdvance(word) > room;
            if (cut)
                word = fm.elidedText(word, Qt::ElideRight, room);
            const double alpha = opacity * (isCurrent ? wordAlpha(w) : 1.0);
            p.setPen(QColor(255, 255, 255, int(alpha * 255)));
            p.drawText(QPointF(x, baseline), word);
            x += fm.horizontalAdvance(word);
            if (cut)
                break;
        }
        y += fm.height() + kLineGap;
        if (y > box.bottom())
            break;
    }
}

void PrompterView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_dragging = true;
    m_grab = event->globalPosition().toPoint() - window()->frameGeometry().topLeft();
}

void PrompterView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging)
        window()->move(event->globalPosition().toPoint() - m_grab);
}

void PrompterView::mouseReleaseEvent(QMouseEvent*)
{
    m_dragging = false;
}
