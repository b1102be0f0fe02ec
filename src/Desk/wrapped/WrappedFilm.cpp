#include "Desk/wrapped/WrappedFilm.h"

#include "Desk/wrapped/WrappedCard.h"
#include "Desk/wrapped/WrappedShare.h"
#include "ui/Font.h"
#include "ui/MT.h"
#include "ui/NoirKit.h"
#include "ui/StyleA.h"
#include "ui/Symbols.h"
#include "ui/TokenAnimation.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kSide = 22; // the rows' padding left and right
constexpr double kHeaderTop = 18;
constexpr double kProgressTop = 10; // under the header
constexpr double kCapsuleH = 3;
constexpr double kCapsuleGap = 4;
constexpr double kBottom = 22; // the bottom row's padding on every side
constexpr double kRadius = 28;
constexpr int kCloseSize = 20;
constexpr double kSlideSide = 28; // a slide's padding left and right
constexpr double kSlideSpacing = 14;
constexpr double kSymbol = 34;
constexpr double kBig = 64;

QColor white(double alpha)
{
    QColor c(Qt::white);
    c.setAlphaF(float(alpha));
    return c;
}

QFont headerFont()
{
    return Font::ui(13, Font::Weight::semibold);
}

double headerHeight()
{
    return std::max(QFontMetricsF(headerFont()).height(), double(kCloseSize));
}

// The figure at 64 pt, down to half that when it does not fit on one line.
QFont bigFont(const QString& text, double width)
{
    QFont font = Font::ui(kBig, Font::Weight::bold);
    const double advance = QFontMetricsF(font).horizontalAdvance(text);
    if (advance > width)
        font.setPixelSize(int(std::floor(std::max(kBig / 2, kBig * width / advance))));
    return font;
}

QFont lineFont()
{
    return Font::ui(17, Font::Weight::medium);
}

// One slide: its symbol in coral, the figure large and the words under it.
class SlideView final : public QWidget
{
public:
    SlideView(const WrappedRules::Slide& slide, QWidget* parent)
        : QWidget(parent)
        , m_slide(slide)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        resize(WrappedFilm::kWidth, int(std::ceil(contentHeight())));
    }

private:
    double textWidth() const { return WrappedFilm::kWidth - 2 * kSlideSide; }
    QRectF lineRect(double top) const
    {
        const QRectF box = QFontMetricsF(lineFont())
                               .boundingRect(QRectF(0, 0, textWidth(), 10'000),
                                             Qt::AlignHCenter | Qt::TextWordWrap, m_slide.line);
        return {kSlideSide, top, textWidth(), box.height()};
    }
    double bigHeight() const { return QFontMetricsF(bigFont(m_slide.big, textWidth())).height(); }
    double contentHeight() const
    {
        return kSymbol + kSlideSpacing + bigHeight() + kSlideSpacing + lineRect(0).height();
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        Symbols::paint(&p, m_slide.symbol, QRectF((width() - kSymbol) / 2, 0, kSymbol, kSymbol),
                       StyleA::coral());
        double y = kSymbol + kSlideSpacing;
        p.setFont(bigFont(m_slide.big, textWidth()));
        p.setPen(Qt::white);
        p.drawText(QRectF(kSlideSide, y, textWidth(), bigHeight()), Qt::AlignCenter, m_slide.big);
        y += bigHeight() + kSlideSpacing;
        p.setFont(lineFont());
        p.setPen(white(0.75));
        p.drawText(lineRect(y), Qt::AlignHCenter | Qt::TextWordWrap, m_slide.line);
    }

    WrappedRules::Slide m_slide;
};

// The close button: the symbol alone, no frame.
class SymbolButton final : public QAbstractButton
{
public:
    SymbolButton(const QString& symbol, QWidget* parent)
        : QAbstractButton(parent)
        , m_symbol(symbol)
    {
        setFixedSize(kCloseSize, kCloseSize);
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::PointingHandCursor);
    }

private:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double s = 12;
        Symbols::paint(&p, m_symbol, QRectF((width() - s) / 2, (height() - s) / 2, s, s),
                       white(isDown() ? 0.9 : 0.6));
    }

    QString m_symbol;
};

QPushButton* button(const QString& text, bool prominent, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setFocusPolicy(Qt::NoFocus);
    b->setFont(Font::ui(13, Font::Weight::medium));
    b->setCursor(Qt::PointingHandCursor);
    const QColor ground = prominent ? StyleA::coral() : white(0.14);
    const QColor ink = prominent ? Noir::onCoral() : QColor(Qt::white);
    b->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: none;"
                                    " border-radius: 7px; padding: 5px 14px; }"
                                    "QPushButton:pressed { background: %3; }")
                         .arg(ink.name(QColor::HexArgb), ground.name(QColor::HexArgb),
                              ground.darker(125).name(QColor::HexArgb)));
    return b;
}

void setOpacity(QWidget* widget, double opacity)
{
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    if (opacity >= 1) {
        if (effect)
            widget->setGraphicsEffect(nullptr);
        return;
    }
    if (!effect) {
        effect = new QGraphicsOpacityEffect(widget);
        widget->setGraphicsEffect(effect);
    }
    effect->setOpacity(std::clamp(opacity, 0.0, 1.0));
}

} // namespace

WrappedFilm::WrappedFilm(const WeekStats& stats, std::function<void()> close, WorkQueue& queue,
                         QWidget* parent)
    : QWidget(parent)
    , m_stats(stats)
    , m_slides(WrappedRules::slides(stats))
    , m_close(std::move(close))
    , m_queue(&queue)
{
    setFixedSize(kWidth, kHeight);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::StrongFocus);
    auto* closeButton = new SymbolButton(QStringLiteral("xmark"), this);
    connect(closeButton, &QAbstractButton::clicked, this, [this] {
        if (m_close)
            m_close();
    });
    m_closeButton = closeButton;
    m_left = button(leftTitle(), false, this);
    connect(m_left, &QPushButton::clicked, this, &WrappedFilm::skipOrReplay);
    m_share = button(QStringLiteral("Share"), true, this);
    connect(m_share, &QPushButton::clicked, this, &WrappedFilm::share);
    m_page = makePage(0);
    place();
    schedule();
}

WrappedFilm::~WrappedFilm()
{
    m_next.cancel();
}

double WrappedFilm::slideSeconds(bool reduceMotion)
{
    return reduceMotion ? 0.8 : 2;
}

double WrappedFilm::capsuleOpacity(int position, int index, int count)
{
    if (index >= count || position < index)
        return 0.9;
    return position == index ? 0.6 : 0.18;
}

QString WrappedFilm::leftTitle() const
{
    return onCard() ? QStringLiteral("Play again") : QStringLiteral("Skip");
}

void WrappedFilm::skipOrReplay()
{
    go(onCard() ? 0 : count());
}

void WrappedFilm::share()
{
    if (onShare)
        onShare(m_stats);
    else
        WrappedShare::share(m_stats);
}

QWidget* WrappedFilm::makePage(int index)
{
    QWidget* page = index < count()
                        ? static_cast<QWidget*>(new SlideView(m_slides[std::size_t(index)], this))
                        : new WrappedCard(m_stats, this);
    page->setAttribute(Qt::WA_TransparentForMouseEvents);
    page->show();
    page->lower();
    return page;
}

void WrappedFilm::go(int index)
{
    m_index = std::clamp(index, 0, count());
    if (m_move)
        m_move->stop();
    delete m_leaving;
    m_leaving = m_page;
    m_page = makePage(m_index);
    m_slideIn = !onCard();
    m_moved = 0;
    auto* move = new TokenAnimation(MT::anim(MT::cardIn), 0, this);
    m_move = move;
    connect(move, &TokenAnimation::valueChanged, this, [this](double v) {
        m_moved = v;
        place();
    });
    connect(move, &QAbstractAnimation::finished, this, [this] {
        delete m_leaving;
        m_moved = 1;
        place();
    });
    m_left->setText(leftTitle());
    place();
    update();
    emit indexChanged(m_index);
    move->start(QAbstractAnimation::DeleteWhenStopped);
    schedule();
}

void WrappedFilm::schedule()
{
    m_next.cancel();
    if (onCard())
        return;
    const double seconds = slideSeconds(MT::reduceMotion()) * MT::slowmo();
    m_next = m_queue->after(seconds, this, [this] { go(m_index + 1); });
}

QRectF WrappedFilm::pageArea() const
{
    const double top = kHeaderTop + headerHeight() + kProgressTop + kCapsuleH;
    const double bottom = kHeight - kBottom - m_share->sizeHint().height() - kBottom;
    return {0, top, double(kWidth), std::max(bottom - top, 0.0)};
}

void WrappedFilm::place()
{
    if (!m_page)
        return;
    const double header = headerHeight();
    m_closeButton->move(int(kWidth - kSide - kCloseSize),
                        int(kHeaderTop + (header - kCloseSize) / 2));
    const QSize left = m_left->sizeHint();
    const QSize share = m_share->sizeHint();
    const int rowH = std::max(left.height(), share.height());
    m_left->setGeometry(int(kBottom), int(kHeight - kBottom - rowH), left.width(), rowH);
    m_share->setGeometry(int(kWidth - kBottom - share.width()), int(kHeight - kBottom - rowH),
                         share.width(), rowH);

    const QRectF area = pageArea();
    const auto centred = [&](QWidget* page) {
        return QPoint(int(std::round((kWidth - page->width()) / 2.0)),
                      int(std::round(area.center().y() - page->height() / 2.0)));
    };
    // a slide comes in from the trailing edge while fading in; the card only fades
    const double shift = m_slideIn ? (1 - m_moved) * kWidth : 0;
    m_page->move(centred(m_page) + QPoint(int(std::round(shift)), 0));
    setOpacity(m_page, m_moved);
    if (m_leaving) {
        m_leaving->move(centred(m_leaving));
        setOpacity(m_leaving, 1 - m_moved);
    }
}

void WrappedFilm::paintCapsules(QPainter* p) const
{
    const int n = count();
    const double top = kHeaderTop + headerHeight() + kProgressTop;
    const double room = kWidth - 2 * kSide;
    const double w = (room - kCapsuleGap * (n - 1)) / n;
    for (int i = 0; i < n; ++i) {
        QPainterPath capsule;
        capsule.addRoundedRect(QRectF(kSide + i * (w + kCapsuleGap), top, w, kCapsuleH),
                               kCapsuleH / 2, kCapsuleH / 2);
        p->fillPath(capsule, white(capsuleOpacity(i, m_index, n)));
    }
}

void WrappedFilm::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRectF whole(0, 0, kWidth, kHeight);
    QPainterPath ground;
    ground.addRoundedRect(whole, kRadius, kRadius);
    p.fillPath(ground, Qt::black);
    // the border lies inside the edge
    p.setPen(QPen(white(0.12), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(whole.adjusted(0.5, 0.5, -0.5, -0.5), kRadius - 0.5, kRadius - 0.5);

    p.setFont(headerFont());
    p.setPen(white(0.6));
    p.drawText(QRectF(kSide, kHeaderTop, kWidth - 2 * kSide - kCloseSize, headerHeight()),
               Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Your week"));
    paintCapsules(&p);
}

void WrappedFilm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void WrappedFilm::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        if (m_close)
            m_close();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        share();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

// Dragging the background moves the window: the window manager's own move
// where it has one, else by hand.
void WrappedFilm::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    QWidget* top = window();
    if (top != this && top->windowHandle() && top->windowHandle()->startSystemMove()) {
        m_grab.reset();
        return;
    }
    m_grab = event->globalPosition().toPoint() - top->pos();
}

void WrappedFilm::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_grab || !(event->buttons() & Qt::LeftButton))
        return QWidget::mouseMoveEvent(event);
    window()->move(event->globalPosition().toPoint() - *m_grab);
}
