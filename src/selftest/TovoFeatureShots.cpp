#include "selftest/TovoFeatureShots.h"

#include "Tovo/live/TovoLive.h"
#include "Tovo/views/TovoEars.h"
#include "Tovo/views/TovoPulseBlockView.h"
#include "base/Log.h"
#include "cards/views/TovoPillView.h"
#include "notch/NotchMotion.h"
#include "notch/NotchState.h"
#include "privacy/VeilCenter.h"
#include "privacy/views/VeilLip.h"
#include "selftest/TovoSnapshots.h"
#include "shell/ShellView.h"
#include "ui/Font.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFontMetricsF>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>

#include <algorithm>
#include <functional>

namespace TovoFeatureShots {
namespace {

constexpr double kScale = 2;             // pixels a point
constexpr QSizeF kClosed{640, 56};       // pt of the closed view
constexpr double kBlockWidth = 212;      // pt of the pulse rows
constexpr double kPadX = 20, kPadY = 14; // pt inside the open plate
constexpr double kTimeGap = 8;           // pt between the time and the rows
constexpr double kPlateCorner = 22;      // pt
constexpr double kBottom = 14;           // pt under the caption
const QColor kGrey = QColor::fromRgbF(0.86f, 0.86f, 0.86f, 1);

const QString kOpenCaption = QStringLiteral("TOVO Pulse · closed ears + open rows · veil off");
const QString kVeiledCaption = QStringLiteral("TOVO Pulse · veil on (⌃⌥V)");
const QString kPillCaption =
    QStringLiteral("A buyer reply drops from the notch · the ring is the server's 24 h window");

// What one run stages: a fresh notch state, a closed and an open motion.
struct Stage
{
    NotchState state;
    NotchMotion closed;
    NotchMotion open;

    Stage()
    {
        closed.setNotch(state.notchSize());
        closed.setHasNotch(true);
        open.set(NotchMotion::Key::ph, 1, 0);
        open.set(NotchMotion::Key::c, 1, 0);
    }
};

// The time as the locale writes hours and minutes ("9:41 AM", "09:41"): its
// short format without the seconds that some locales keep there.
QString clockText(const QTime& time)
{
    const QLocale locale;
    QString format = locale.timeFormat(QLocale::ShortFormat);
    static const QRegularExpression seconds(QStringLiteral("[:.]ss?"));
    format.remove(seconds);
    return locale.toString(time, format);
}

// The black plate of the open notch: the time over the pulse rows.
class OpenPlate final : public QGraphicsObject
{
public:
    explicit OpenPlate(TovoLive& live)
        : m_time(clockText(QTime::currentTime()))
        , m_font(Font::ui(36, Font::Weight::semibold))
    {
        const QFontMetricsF fm(m_font);
        m_timeHeight = fm.height();
        auto* block = new TovoPulseBlockView({.live = &live, .veil = &VeilCenter::shared()},
                                             kBlockWidth, this);
        block->setPos(kPadX, kPadY + m_timeHeight + kTimeGap);
        m_size = QSizeF(kBlockWidth + 2 * kPadX,
                        kPadY + m_timeHeight + kTimeGap + block->boundingRect().height() + kPadY);
    }

    QRectF boundingRect() const override { return {QPointF(0, 0), m_size}; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        QPainterPath plate;
        plate.addRoundedRect(boundingRect(), kPlateCorner, kPlateCorner);
        painter->fillPath(plate, Qt::black);
        painter->setFont(m_font);
        painter->setPen(Qt::white);
        const QFontMetricsF fm(m_font);
        painter->drawText(QPointF(kPadX, kPadY + fm.ascent()), m_time);
        painter->restore();
    }

private:
    QString m_time;
    QFont m_font;
    double m_timeHeight = 0;
    QSizeF m_size;
};

// The closed notch: shell, ears and lip on the grey, clipped to 640 × 56.
QGraphicsItem* closedView(Stage& stage, TovoLive& live)
{
    auto* frame = new QGraphicsRectItem(QRectF(QPointF(0, 0), kClosed));
    frame->setBrush(kGrey);
    frame->setPen(Qt::NoPen);
    frame->setFlag(QGraphicsItem::ItemClipsChildrenToShape);
    new ShellView(&stage.closed, &stage.state, nullptr, frame);
    VeilCenter& veil = VeilCenter::shared();
    auto* ears = new TovoEars(
        {.motion = &stage.closed, .state = &stage.state, .live = &live, .veil = &veil}, frame);
    ears->setZValue(1);
    auto* lip = new VeilLip(
        {.motion = &stage.closed, .state = &stage.state, .veil = &veil, .tovoOn = true}, frame);
    lip->setZValue(2);
    return frame;
}

QGraphicsItem* caption(const QString& text)
{
    auto* item = new QGraphicsSimpleTextItem(text);
    item->setFont(Font::ui(11, Font::Weight::regular));
    item->setBrush(QColor::fromRgbF(0, 0, 0, 0.6f));
    return item;
}

// A centred column of items on the grey, rendered at scale 2 and saved.
bool save(const QString& folder, const QString& name, const QList<QGraphicsItem*>& column,
          double spacing)
{
    QGraphicsScene scene;
    double width = 0;
    for (QGraphicsItem* item : column)
        width = std::max(width, item->boundingRect().width());
    double y = 0;
    for (QGraphicsItem* item : column) {
        scene.addItem(item);
        item->setPos((width - item->boundingRect().width()) / 2, y);
        y += item->boundingRect().height() + spacing;
    }
    const QSizeF points(width, y - spacing + kBottom);
    QImage image((points * kScale).toSize(), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return false;
    image.fill(kGrey);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    scene.render(&painter, QRectF(QPointF(0, 0), points * kScale), QRectF(QPointF(0, 0), points));
    painter.end();
    const QString path = QDir(folder).filePath(name);
    if (!image.save(path, "PNG"))
        return false;
    Log::print(QStringLiteral("wrote ") + path);
    return true;
}

bool pulsePicture(const QString& folder, const QString& name, const QString& text, TovoLive& live)
{
    Stage stage;
    return save(folder, name, {closedView(stage, live), new OpenPlate(live), caption(text)}, 14);
}

} // namespace

bool shots(const QString& folder, TovoLive& live)
{
    Q_ASSERT(qApp);
    QDir().mkpath(folder); // a failure shows as the writes failing
    QApplication::setPalette(TovoSnapshots::dark());
    bool ok = pulsePicture(folder, QStringLiteral("tovo-pulse-open.png"), kOpenCaption, live);

    VeilCenter& veil = VeilCenter::shared();
    veil.setManual(true);
    veil.setLastRefusal(std::nullopt);
    ok = pulsePicture(folder, QStringLiteral("tovo-pulse-veiled.png"), kVeiledCaption, live) && ok;
    // with the hand veil the only reason, its hot key lifts it again
    veil.hotkey();

    const QList<ReplyDTO>& from = live.arrivals().isEmpty() ? live.replies() : live.arrivals();
    if (from.isEmpty()) {
        Log::print(QStringLiteral("no reply to render"));
        return false;
    }
    Stage stage;
    auto* pill = new TovoPillRow(
        PillContent(from.first()), [] {}, TovoPillRow::Inputs{});
    ok = save(folder, QStringLiteral("tovo-reply-pill.png"),
              {closedView(stage, live), pill, caption(kPillCaption)}, 6) &&
         ok;
    return ok;
}

} // namespace TovoFeatureShots
