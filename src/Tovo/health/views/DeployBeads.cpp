#include "Tovo/health/views/DeployBeads.h"

#include "Tovo/health/DeployWatch.h"
#include "Tovo/sales/views/SalesKit.h"
#include "history/ClipboardModel.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int kSpacing = 6;    // pt between the block's parts
constexpr int kRowSpacing = 8; // pt between a row's items
const QColor kGreen(52, 199, 89);
const QColor kOrange(255, 149, 0);

QFont mono(int px)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(px);
    return font;
}

QLabel* monoLabel(const QString& text)
{
    QLabel* label = SalesKit::label(mono(SalesKit::captionSize), SalesKit::secondaryInk);
    label->setText(text);
    return label;
}

// The bead's dot: a ring in the secondary ink, filled green once live.
class Dot final : public QWidget
{
public:
    explicit Dot(bool live)
        : m_live(live)
    {
        setFixedSize(10, 10);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double line = 1.2;
        p.setPen(QPen(SalesKit::secondary(), line));
        p.setBrush(m_live ? QBrush(kGreen) : Qt::NoBrush);
        p.drawEllipse(QRectF(rect()).adjusted(line / 2, line / 2, -line / 2, -line / 2));
    }

private:
    bool m_live;
};

} // namespace

HoldButton::HoldButton(const QString& title, WorkQueue& queue, QWidget* parent)
    : QPushButton(title, parent)
    , m_queue(queue)
{}

void HoldButton::mousePressEvent(QMouseEvent* event)
{
    QPushButton::mousePressEvent(event);
    m_origin = event->position();
    m_hold.cancel();
    m_hold = m_queue.after(kHold, this, [this] { emit held(); });
}

void HoldButton::mouseMoveEvent(QMouseEvent* event)
{
    QPushButton::mouseMoveEvent(event);
    const QPointF moved = event->position() - m_origin;
    if (std::hypot(moved.x(), moved.y()) > kTolerance)
        m_hold.cancel();
}

void HoldButton::mouseReleaseEvent(QMouseEvent* event)
{
    m_hold.cancel();
    QPushButton::mouseReleaseEvent(event);
}

DeployBeads::DeployBeads(Services services, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
    , m_watch(services.watch ? services.watch : &DeployWatch::shared())
{
    if (!m_services.queue)
        m_services.queue = &WorkQueue::main();
    if (!m_services.clipboard)
        m_services.clipboard = &ClipboardModel::shared();
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(kSpacing);
    m_layout->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    for (const auto signal :
         {&DeployWatch::headChanged, &DeployWatch::beadsChanged, &DeployWatch::noteChanged,
          &DeployWatch::runningChanged, &DeployWatch::tailChanged})
        connect(m_watch, signal, this, &DeployBeads::rebuild);
    rebuild();
}

QString DeployBeads::waitingText(int files)
{
    return QString::number(files) + QStringLiteral(" file") +
           (files == 1 ? QString() : QStringLiteral("s")) + QStringLiteral(" waiting");
}

QString DeployBeads::manualCommand(DeployTarget target, const QString& destination)
{
    const bool portal = target == DeployTarget::clients;
    return QStringLiteral("ssh ") + (portal ? QStringLiteral("-t ") : QString()) + destination +
           (portal ? QStringLiteral(" 'bash ~/client-portal/deploy.sh'")
                   : QStringLiteral(" 'bash ~/tovo-platform/server/update.sh'"));
}

void DeployBeads::rebuild()
{
    while (QLayoutItem* item = m_layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // out of the tree now; deleted once the press that got here is done
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        } else if (QLayout* layout = item->layout())
            delete layout;
        delete item;
    }

    auto* header = new QWidget;
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    QLabel* title = SalesKit::label(SalesKit::headlineSize, true);
    title->setText(QStringLiteral("Merge → live"));
    headerRow->addWidget(title);
    headerRow->addStretch();
    if (m_watch->head())
        headerRow->addWidget(monoLabel(QStringLiteral("main ") + m_watch->head()->left(7)));
    m_layout->addWidget(header);

    if (m_watch->note()) {
        QLabel* note = SalesKit::label(SalesKit::calloutSize, false, SalesKit::secondaryInk);
        note->setWordWrap(true);
        note->setText(*m_watch->note());
        m_layout->addWidget(note);
    }
    for (const Bead& b : m_watch->beads())
        m_layout->addWidget(bead(b));

    if (!m_watch->tail().isEmpty()) {
        auto* tail = new QWidget;
        auto* lines = new QVBoxLayout(tail);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(1);
        for (const QString& line : m_watch->tail())
            lines->addWidget(monoLabel(line));
        m_layout->addWidget(tail);
    }
    QLabel* site = SalesKit::label(SalesKit::captionSize, false, QStringLiteral("palette(dark)"));
    site->setText(
        QStringLiteral("The website has no bead: it goes live through its own publishing script, "
                       "run from this computer."));
    site->setWordWrap(true);
    m_layout->addWidget(site);
}

QWidget* DeployBeads::bead(const Bead& bead)
{
    auto* row = new QWidget;
    row->setObjectName(DeployTargets::raw(bead.target));
    auto* items = new QHBoxLayout(row);
    items->setContentsMargins(0, 0, 0, 0);
    items->setSpacing(kRowSpacing);
    items->addWidget(new Dot(std::holds_alternative<Bead::Live>(bead.state)));
    QLabel* name = SalesKit::label(SalesKit::calloutSize);
    name->setText(DeployTargets::label(bead.target));
    items->addWidget(name);
    items->addWidget(monoLabel(bead.served ? bead.served->left(7) : QStringLiteral("—")));
    items->addStretch();

    QLabel* state = SalesKit::label(SalesKit::captionSize, false, SalesKit::secondaryInk);
    if (const auto* unknown = std::get_if<Bead::Unknown>(&bead.state)) {
        // one line: cut with an ellipsis rather than wrapped
        state->setText(state->fontMetrics().elidedText(unknown->why, Qt::ElideRight, 220));
        state->setToolTip(unknown->why);
        items->addWidget(state);
    } else if (std::holds_alternative<Bead::Live>(bead.state)) {
        state->setText(QStringLiteral("live"));
        items->addWidget(state);
    } else {
        state->setText(waitingText(std::get<Bead::Waiting>(bead.state).files));
        state->setStyleSheet(QStringLiteral("color: %1").arg(kOrange.name()));
        items->addWidget(state);
        items->addWidget(action(bead.target));
    }
    return row;
}

QWidget* DeployBeads::action(DeployTarget target)
{
    if (target == DeployTarget::app) {
        QLabel* later = SalesKit::label(SalesKit::captionSize, false, SalesKit::secondaryInk);
        later->setText(QStringLiteral("arrives within 5 min"));
        return later;
    }
    if (m_watch->hasKey()) {
        const bool mine = m_watch->running() == target;
        auto* hold =
            new HoldButton(mine ? QStringLiteral("Deploying…") : QStringLiteral("Hold to deploy"),
                           *m_services.queue);
        hold->setObjectName(QStringLiteral("hold"));
        hold->setFont(SalesKit::sized(SalesKit::captionSize, true));
        const int alpha = m_watch->running() ? 26 : 64; // 0.1 and 0.25 of the accent
        hold->setStyleSheet(
            QStringLiteral("QPushButton { padding: 3px 8px; border: none; "
                           "border-radius: 9px; background: rgba(%1, %2, %3, %4); }")
                .arg(palette().highlight().color().red())
                .arg(palette().highlight().color().green())
                .arg(palette().highlight().color().blue())
                .arg(alpha));
        hold->setToolTip(QStringLiteral("Hold 1.5 s: the server runs its own deploy script for ") +
                         DeployTargets::label(target));
        const QPointer<DeployWatch> watch = m_watch;
        connect(hold, &HoldButton::held, this, [watch, target] {
            if (watch)
                watch->deploy(target);
        });
        return hold;
    }
    QPushButton* copy = SalesKit::smallButton(m_copied == target ? QStringLiteral("Copied")
                                                                 : QStringLiteral("Copy command"));
    copy->setObjectName(QStringLiteral("copy"));
    copy->setToolTip(QStringLiteral("No deploy key at ~/.ssh/brisel-deploy — the server's update "
                                    "script prints the line to add on the server"));
    connect(copy, &QPushButton::clicked, this, [this, target] {
        m_services.clipboard->copy(manualCommand(target, m_watch->destination()));
        m_copied = target;
        rebuild();
    });
    return copy;
}
