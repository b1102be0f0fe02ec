#include "Tovo/replies/TovoRepliesSection.h"

#include "Tovo/connection/TovoHub.h"
#include "Tovo/live/FuseRules.h"
#include "Tovo/live/TovoLive.h"
#include "Tovo/replies/ReplyWindow.h"
#include "Tovo/views/FuseRing.h"
#include "privacy/Sensitive.h"
#include "privacy/VeilCenter.h"

#include <QAbstractButton>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// A plain button whose whole rectangle takes the click; it draws only its children.
class ReplyRow final : public QAbstractButton
{
public:
    using QAbstractButton::QAbstractButton;

protected:
    void paintEvent(QPaintEvent*) override {}
};

QLabel* passive(const QString& text, int px, const QString& color = {})
{
    auto* label = new QLabel(text);
    QFont font = label->font();
    font.setPixelSize(px);
    label->setFont(font);
    if (!color.isEmpty())
        label->setStyleSheet(QStringLiteral("color: %1;").arg(color));
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

} // namespace

TovoRepliesSection::TovoRepliesSection(TovoLive& live, VeilCenter& veil, Services services,
                                       QWidget* parent)
    : QWidget(parent)
    , m_live(&live)
    , m_veil(&veil)
    , m_services(std::move(services))
{
    if (!m_services.open)
        m_services.open = &ReplyWindow::show;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    QLabel* title = passive(QStringLiteral("Buyer replies"), 13);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    column->addWidget(title);
    m_status = passive({}, 11, QStringLiteral("palette(mid)"));
    column->addWidget(m_status);
    m_list = new QVBoxLayout;
    m_list->setSpacing(6);
    column->addLayout(m_list);

    connect(&live, &TovoLive::changed, this, &TovoRepliesSection::rebuild);
    connect(&live.hub(), &TovoHub::changed, this, &TovoRepliesSection::rebuild);
    connect(&veil, &VeilCenter::reasonsChanged, this, &TovoRepliesSection::rebuild);
    rebuild();
}

bool TovoRepliesSection::shown() const
{
    return m_live && m_live->signedIn();
}

void TovoRepliesSection::rebuild()
{
    const bool show = shown();
    setVisible(show);
    if (show != m_wasShown) {
        m_wasShown = show;
        emit shownChanged();
    }
    for (QAbstractButton* row : std::as_const(m_rows)) {
        row->hide();
        row->deleteLater();
    }
    m_rows.clear();
    if (!show)
        return;

    const QList<ReplyDTO>& replies = m_live->replies();
    const std::optional<bool>& configured = m_live->repliesConfigured();
    if (configured == std::optional<bool>(false))
        m_status->setText(QStringLiteral("Replies not connected (webhook)"));
    else if (replies.isEmpty())
        m_status->setText(QStringLiteral("Nothing waiting"));
    m_status->setVisible(configured == std::optional<bool>(false) || replies.isEmpty());

    const bool veiled = m_veil && !m_veil->reasons().empty();
    const QDateTime now = m_services.now ? m_services.now() : QDateTime::currentDateTimeUtc();
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(11);
    for (const ReplyDTO& reply : replies) {
        auto* row = new ReplyRow(this);
        row->setCursor(Qt::PointingHandCursor);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        // the list has no timer: the rings use the time the list is drawn at
        if (const std::optional<Fuse> fuse = FuseRules::fuse(reply.windowEndsAt, now)) {
            auto* ring = new FuseRingWidget(12, {.lineWidth = 2, .ink = Qt::white});
            ring->setFuse(fuse);
            line->addWidget(ring);
        }
        line->addWidget(passive(Sensitive::name(reply.who(), veiled), 12));
        QLabel* unit =
            passive(reply.unitName.value_or(QString()), 11, QStringLiteral("palette(mid)"));
        unit->setFont(mono);
        line->addWidget(unit);
        line->addStretch();
        line->addWidget(passive(QStringLiteral("›"), 10, QStringLiteral("palette(dark)")));
        connect(row, &QAbstractButton::clicked, this,
                [open = m_services.open, reply] { open(reply); });
        m_list->addWidget(row);
        row->show(); // made after the section may have been shown
        m_rows.append(row);
    }
}
