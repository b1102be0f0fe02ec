#include "Desk/journal/FilSheet.h"

#include "Desk/journal/FilPresenter.h"
#include "Desk/journal/FilRules.h"
#include "Desk/journal/FilStore.h"
#include "privacy/VeilCenter.h"
#include "ui/Font.h"
#include "ui/MT.h"
#include "ui/Symbols.h"
#include "ui/TokenAnimation.h"

#include <QFrame>
#include <QGraphicsObject>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr double kDay = 86400;
constexpr double kBackDelay = 4.0; // s after the finger lifts
constexpr MT::Anim kBack = MT::Anim::spring(0.6, 0.85);

// The ribbon: a track, a tick per row and the knob; its drag goes to the sheet.
class Ribbon final : public QWidget
{
public:
    Ribbon(FilSheet* sheet, FilStore& store, std::function<QDateTime()> now)
        : QWidget(sheet)
        , m_sheet(sheet)
        , m_store(store)
        , m_now(std::move(now))
    {
        setFixedHeight(24);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    double shownScrub = 1.0; // the knob as drawn, which springs back

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double w = std::max(1.0, double(width()));
        const double mid = height() / 2.0;
        const QColor primary = palette().color(QPalette::WindowText);
        QColor track = palette().color(QPalette::PlaceholderText);
        track.setAlphaF(0.18);
        p.setPen(Qt::NoPen);
        p.setBrush(track);
        p.drawRoundedRect(QRectF(0, mid - 2, w, 4), 2, 2);
        const QDateTime now = m_now();
        const std::optional<FilRow>& snapped = m_sheet->snapped();
        for (const FilRow& row : m_store.rows()) {
            const bool on = snapped && snapped->id == row.id;
            const double h = on ? 18 : 10;
            QColor ink = primary;
            ink.setAlphaF(on ? 0.9 : 0.4);
            p.setBrush(ink);
            p.drawRect(QRectF((w - 2) * FilRules::position(row.t, now), mid - h / 2, 2, h));
        }
        p.setBrush(palette().color(QPalette::Highlight));
        p.drawEllipse(QRectF((w - 14) * shownScrub, mid - 7, 14, 14));
    }
    void mousePressEvent(QMouseEvent* e) override { m_sheet->drag(e->position().x(), width()); }
    void mouseMoveEvent(QMouseEvent* e) override { m_sheet->drag(e->position().x(), width()); }
    void mouseReleaseEvent(QMouseEvent*) override { m_sheet->release(); }

private:
    FilSheet* m_sheet;
    FilStore& m_store;
    std::function<QDateTime()> m_now;
};

QLabel* label(const QString& text, QWidget* parent, double size, double alpha)
{
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setPointSizeF(size);
    l->setFont(f);
    QPalette pal = l->palette();
    QColor c = pal.color(QPalette::WindowText);
    c.setAlphaF(alpha);
    pal.setColor(QPalette::WindowText, c);
    l->setPalette(pal);
    return l;
}

} // namespace

FilSheet::FilSheet(QWidget* parent)
    : FilSheet(
          FilStore::shared(), WorkQueue::main(), [] { return QDateTime::currentDateTimeUtc(); },
          parent)
{}

FilSheet::FilSheet(FilStore& store, WorkQueue& queue, std::function<QDateTime()> now,
                   QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_queue(queue)
    , m_now(std::move(now))
{
    setMinimumSize(460, 420);
    auto* column = new QVBoxLayout(this);
    column->setSpacing(14);
    column->setContentsMargins(18, 18, 18, 18);
    m_header = label(QString(), this, 12, 0.6);
    column->addWidget(m_header);

    auto* pillBox = new QWidget(this);
    pillBox->setFixedHeight(44);
    m_pillArea = new QStackedLayout(pillBox);
    m_pillText = label(QString(), pillBox, 13, 0.6);
    QFont digits = m_pillText->font();
    digits.setWeight(QFont::DemiBold);
    m_pillText->setFont(digits);
    m_pillText->setAlignment(Qt::AlignCenter);
    m_pillScene = new QGraphicsScene(this);
    m_pillView = new QGraphicsView(m_pillScene, pillBox);
    m_pillView->setFrameShape(QFrame::NoFrame);
    m_pillView->setStyleSheet(QStringLiteral("background: transparent"));
    m_pillView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pillView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pillView->setRenderHint(QPainter::Antialiasing);
    m_pillArea->addWidget(m_pillText);
    m_pillArea->addWidget(m_pillView);
    column->addWidget(pillBox);

    m_ribbon = new Ribbon(this, m_store, m_now);
    column->addWidget(m_ribbon);
    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    column->addWidget(rule);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* listBox = new QWidget(scroll);
    m_list = new QVBoxLayout(listBox);
    m_list->setSpacing(0);
    m_list->setContentsMargins(0, 0, 0, 0);
    scroll->setWidget(listBox);
    column->addWidget(scroll, 1);

    const QString kept = m_store.keepsSealed()
                             ? QStringLiteral("Kept 24 h on this computer, encrypted")
                             : QStringLiteral("Kept for this session only, in memory");
    column->addWidget(label(kept + QStringLiteral("; buyer words stay in TOVO."), this, 10, 0.4));

    connect(&m_store, &FilStore::rowsChanged, this, [this] { rebuild(); });
    // the list and the pill show the masked words while the veil is up
    connect(&VeilCenter::shared(), &VeilCenter::reasonsChanged, this, [this] { rebuild(); });
    rebuild();
}

QString FilSheet::pillText() const
{
    if (m_scrub >= 0.999)
        return QStringLiteral("Now");
    return FilPresenter::clock(m_now().addMSecs(-qint64((1 - m_scrub) * kDay * 1000)));
}

void FilSheet::drag(double x, double w)
{
    m_back.cancel();
    if (m_spring) // a touch takes the knob from its return
        m_spring->stop();
    delete m_spring.data();
    w = std::max(1.0, w);
    const double pos = std::clamp(x / w, 0.0, 1.0);
    const QDateTime now = m_now();
    const std::optional<FilRow> found = FilRules::detent(m_store.rows(), pos, now, 8 / w);
    if (found && (!m_snapped || m_snapped->id != found->id) && !MT::reduceMotion())
        MT::haptic(Haptics::Pattern::alignment);
    m_snapped = found;
    m_scrub = found ? FilRules::position(found->t, now) : pos;
    static_cast<Ribbon*>(m_ribbon)->shownScrub = m_scrub;
    showPill();
}

void FilSheet::release()
{
    m_back.cancel();
    m_back = m_queue.after(kBackDelay, this, [this] {
        const double from = m_scrub;
        m_scrub = 1;
        m_snapped.reset();
        showPill();
        auto* ribbon = static_cast<Ribbon*>(m_ribbon);
        if (MT::reduceMotion()) {
            ribbon->shownScrub = 1;
            ribbon->update();
            return;
        }
        m_spring = TokenAnimation::run(MT::anim(kBack), 0, ribbon, [ribbon, from](double v) {
            ribbon->shownScrub = from + (1 - from) * v;
            ribbon->update();
        });
    });
}

void FilSheet::showPill(bool fresh)
{
    if (m_snapped) {
        const FilHooks& hooks = FilPresenter::hooks();
        if (!hooks.pillView) {
            m_pillText->setText(std::get<NotePill>(FilPresenter::pill(*m_snapped)).title);
            m_pillArea->setCurrentWidget(m_pillText);
            m_ribbon->update();
            return;
        }
        if (fresh || m_shownId != m_snapped->id) {
            // a newly snapped row enters from 0.96 about its centre, fading in
            m_pillScene->clear();
            const FilRow row = *m_snapped;
            m_shownId = row.id;
            QGraphicsObject* item =
                hooks.pillView(FilPresenter::pill(row), [row] { FilPresenter::open(row); });
            m_pillScene->addItem(item);
            m_pillScene->setSceneRect(item->boundingRect());
            item->setTransformOriginPoint(item->boundingRect().center());
            if (!MT::reduceMotion()) {
                item->setScale(0.96);
                item->setOpacity(0);
                TokenAnimation::run(MT::anim(MT::pill), 0, item, [item](double v) {
                    item->setScale(0.96 + 0.04 * v);
                    item->setOpacity(std::clamp(v, 0.0, 1.0));
                });
            }
        }
        m_pillArea->setCurrentWidget(m_pillView);
    } else {
        m_pillScene->clear();
        m_shownId.clear();
        m_pillText->setText(pillText());
        m_pillArea->setCurrentWidget(m_pillText);
    }
    m_ribbon->update();
}

void FilSheet::rebuild()
{
    const QList<FilRow>& rows = m_store.rows();
    m_header->setText(rows.isEmpty()
                          ? QStringLiteral("Nothing yet — the ribbon fills as things reach the "
                                           "notch.")
                          : QStringLiteral("Drag along the ribbon to go back in time."));
    while (QLayoutItem* item = m_list->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
        const FilRow row = *it;
        const NotePill shown = std::get<NotePill>(FilPresenter::pill(row));
        auto* entry = new QPushButton(m_list->parentWidget());
        entry->setFlat(true);
        entry->setCursor(Qt::PointingHandCursor);
        auto* line = new QHBoxLayout(entry);
        line->setSpacing(10);
        line->setContentsMargins(0, 6, 0, 6);
        auto* symbol = new QLabel(entry);
        symbol->setFixedWidth(18);
        symbol->setPixmap(
            Symbols::pixmap(row.symbol, 14, palette().color(QPalette::PlaceholderText)));
        line->addWidget(symbol);
        line->addWidget(label(shown.title, entry, 12, 1));
        line->addWidget(label(shown.line, entry, 12, 0.6));
        line->addStretch(1);
        entry->setMinimumHeight(30);
        connect(entry, &QPushButton::clicked, this, [row] { FilPresenter::open(row); });
        m_list->addWidget(entry);
        auto* rule = new QFrame(m_list->parentWidget());
        rule->setFrameShape(QFrame::HLine);
        m_list->addWidget(rule);
    }
    m_list->addStretch(1);
    showPill(true); // the texts may have changed with the veil
}
