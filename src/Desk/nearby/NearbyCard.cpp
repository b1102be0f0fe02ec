#include "Desk/nearby/NearbyCard.h"

#include "Desk/nearby/Nearby.h"
#include "Desk/nearby/Walkie.h"
#include "base/Defaults.h"
#include "ui/FloatingCard.h"
#include "ui/Font.h"
#include "ui/NoirKit.h"
#include "ui/Symbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QColor kPrimary = Qt::white;
const QColor kSecondary = QColor::fromRgbF(1, 1, 1, 0.55f);
constexpr double kCaption = 12;

using FloatingCard::words;

} // namespace

const QString NearbyCard::offText =
    QStringLiteral("Turn on Nearby computers in Settings, on both computers.");
const QString NearbyCard::nonePairedText =
    QStringLiteral("No paired computer on the network. Pair one in Settings → Nearby computers.");

QString NearbyCard::helpText(const QString& side)
{
    return QStringLiteral("Hold the mic to talk, let go to send. Drop a file at the screen's ") +
           side + QStringLiteral(" edge to send it.");
}

NearbyCard::NearbyCard(const Services& services, QWidget* parent)
    : DarkCard(22, parent)
    , m_services(services)
{
    setFixedSize(cardSize);
    QPalette dark = palette();
    dark.setColor(QPalette::WindowText, kPrimary);
    dark.setColor(QPalette::ButtonText, kPrimary);
    dark.setColor(QPalette::Button, QColor::fromRgbF(0.24f, 0.24f, 0.26f));
    setPalette(dark);

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(18, 18, 18, 18);
    stack->setSpacing(12);

    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    header->addWidget(new SymbolBox(QStringLiteral("laptopcomputer"), 16, kPrimary, this));
    header->addWidget(
        words(QStringLiteral("Nearby computers"), 15, kPrimary, this, Font::Weight::semibold), 1);
    header->addWidget(FloatingCard::closeButton(
        kSecondary,
        [this] {
            if (m_services.close)
                m_services.close();
        },
        this));
    stack->addLayout(header);

    m_body = new QWidget(this);
    new QVBoxLayout(m_body);
    m_body->layout()->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(m_body);
    stack->addStretch(1);

    connect(m_services.nearby, &Nearby::changed, this, &NearbyCard::follow);
    connect(m_services.walkie, &Walkie::talkingToChanged, this, &NearbyCard::follow);
    follow();
}

void NearbyCard::follow()
{
    const Nearby& nearby = *m_services.nearby;
    const std::optional<QString>& talking = m_services.walkie->talkingTo();
    const QString side = m_services.settings->string(QStringLiteral("nearby.side"))
                             .value_or(QStringLiteral("right"));
    const auto where = [&](const QString& id) {
        return nearby.isClose(id) ? QStringLiteral("Right next to you")
                                  : QStringLiteral("On the network");
    };

    // the switch is read on every redraw, not followed
    QStringList shape;
    QList<std::pair<QString, QString>> online; // id, name
    if (!m_services.settings->boolOr(QStringLiteral("nearby.on"), false)) {
        shape << QStringLiteral("off");
    } else {
        for (const Nearby::Peer& peer : nearby.peers()) {
            const auto pair = nearby.paired().constFind(peer.id);
            if (pair != nearby.paired().constEnd())
                online.append({peer.id, pair->isEmpty() ? peer.name : pair->first()});
        }
        shape << (online.isEmpty() ? QStringLiteral("none") : QStringLiteral("rows")) << side;
        for (const auto& [id, name] : online)
            shape << id << name;
    }
    if (shape == m_shape) {
        for (const Row& row : m_rows) {
            row.where->setText(where(row.id));
            row.talk->setTalking(talking == row.id);
        }
        return;
    }
    m_shape = shape;
    m_rows.clear();

    auto* body = static_cast<QVBoxLayout*>(m_body->layout());
    while (QLayoutItem* item = body->takeAt(0)) {
        if (QWidget* old = item->widget()) {
            old->hide();
            old->deleteLater();
        }
        delete item;
    }
    body->setSpacing(12);
    const auto settingsButton = [&] {
        auto* open = new QPushButton(QStringLiteral("Open Settings"), m_body);
        open->setFocusPolicy(Qt::NoFocus);
        connect(open, &QPushButton::clicked, this, [this] {
            if (m_services.openSettings)
                m_services.openSettings();
        });
        body->addWidget(open, 0, Qt::AlignLeft);
    };
    const auto note = [&](const QString& text, double size) {
        QLabel* l = words(text, size, kSecondary, m_body);
        l->setWordWrap(true);
        body->addWidget(l);
    };
    if (shape.first() == QLatin1String("off") || online.isEmpty()) {
        note(online.isEmpty() && shape.first() != QLatin1String("off") ? nonePairedText : offText,
             13);
        settingsButton();
        return;
    }
    for (const auto& [id, name] : online) {
        auto* row = new QWidget(m_body);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(12);
        auto* names = new QVBoxLayout;
        names->setSpacing(2);
        names->addStretch(1); // centred beside the circle
        names->addWidget(words(name, 14, kPrimary, row, Font::Weight::medium));
        QLabel* second = words(where(id), kCaption, kSecondary, row);
        names->addWidget(second);
        names->addStretch(1);
        line->addLayout(names);
        line->addStretch(1);
        auto* talk = new NearbyTalkButton(id, talking == id, m_services.walkie, row);
        line->addWidget(talk);
        body->addWidget(row);
        m_rows.append({id, second, talk});
    }
    note(helpText(side), kCaption);
}

// --- the talk button -------------------------------------------------------

NearbyTalkButton::NearbyTalkButton(const QString& peer, bool talking, Walkie* walkie,
                                   QWidget* parent)
    : QWidget(parent)
    , m_peer(peer)
    , m_talking(talking)
    , m_walkie(walkie)
{
    setFixedSize(58, 58);
    setToolTip(QStringLiteral("Hold to talk"));
}

NearbyTalkButton::~NearbyTalkButton()
{
    if (m_held)
        m_walkie->release();
}

void NearbyTalkButton::setTalking(bool talking)
{
    if (m_talking == talking)
        return;
    m_talking = talking;
    update();
}

void NearbyTalkButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_talking ? IOS::red() : QColor::fromRgbF(1, 1, 1, 0.14f));
    p.drawEllipse(QRectF(rect()));
    const QRectF mic(QPointF(19, 19), QSizeF(20, 20));
    Symbols::paint(&p, QStringLiteral("mic.fill"), mic, Qt::white);
}

void NearbyTalkButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_held = true;
    m_walkie->press(m_peer);
}

void NearbyTalkButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_held)
        return;
    m_held = false;
    m_walkie->release();
}
