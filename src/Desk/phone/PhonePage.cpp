#include "Desk/phone/PhonePage.h"

#include "Desk/phone/PhoneLink.h"
#include "Desk/wifi/QrTile.h"
#include "Desk/wifi/WifiQRRules.h"
#include "base/Guarded.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A small turning arc while the page waits for the phone.
class Spinner final : public QWidget
{
public:
    explicit Spinner(QWidget* parent)
        : QWidget(parent)
    {
        setFixedSize(14, 14);
        auto* turn = new QTimer(this);
        connect(turn, &QTimer::timeout, this, [this] {
            m_angle = (m_angle + 30) % 360;
            update();
        });
        turn->start(80);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(SettingsInk::secondary(this), 2, Qt::SolidLine, Qt::RoundCap));
        p.drawArc(QRectF(rect()).adjusted(2, 2, -2, -2), -m_angle * 16, 270 * 16);
    }

private:
    int m_angle = 0;
};

QLabel* text(const QString& words, double size, QWidget* parent, bool secondary = true)
{
    auto* l = new QLabel(words, parent);
    l->setTextFormat(Qt::PlainText);
    l->setFont(SettingsInk::font(size));
    if (secondary) {
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, SettingsInk::secondary(parent));
        l->setPalette(pal);
    }
    return l;
}

QPushButton* button(const QString& title, QWidget* parent, std::function<void()> run)
{
    auto* b = new QPushButton(title, parent);
    QObject::connect(b, &QPushButton::clicked, parent, [run = std::move(run)] { run(); });
    return b;
}

} // namespace

PhonePage::PhonePage(PhoneLink& link, const PageFace& face, QWidget* parent)
    : QWidget(parent)
    , m_link(&link)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_cards = new QWidget;
    m_stack = new QVBoxLayout(m_cards);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->setSpacing(22);
    layout->addWidget(new PageShell(face, m_cards, this));
    connect(&link, &PhoneLink::changed, this, &PhonePage::rebuild);
    rebuild();
}

void PhonePage::rebuild()
{
    while (QLayoutItem* item = m_stack->takeAt(0)) {
        // the clicked button may be among them: it goes once its click is over
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    if (!m_link)
        return;
    m_stack->addWidget(phoneCard());
    if (QWidget* pairing = pairingCard())
        m_stack->addWidget(pairing);
}

QWidget* PhonePage::phoneCard()
{
    PhoneLink& link = *m_link;
    auto* card = new SCard(QStringLiteral("This computer's phone"), link.last(), m_cards);
    if (!link.sub()) {
        card->add(new SRow(
            QStringLiteral("No phone yet"),
            QStringLiteral("iPhone (iOS 16.4 or later) or Android — no app to install."),
            button(QStringLiteral("Pair a phone"), card, [this] { m_link->startPairing(); })));
        return card;
    }
    QPushButton* test = button(QStringLiteral("Send a test"), card, [this] { sendTest(); });
    test->setEnabled(!m_sending);
    card->add(new SRow(
        link.sub()->device,
        QStringLiteral("Paired. Notifications come when you're away from the computer."), test));
    card->add(new SDivider);
    auto* always = new SSwitch(link.always());
    connect(always, &SSwitch::toggled, this, [this](bool on) {
        if (m_link)
            m_link->setAlways(on);
    });
    card->add(new SRow(QStringLiteral("Always, even at the computer"),
                       QStringLiteral("Off: only after a minute without a key, a click or a move, "
                                      "or when the computer is locked."),
                       always));
    card->add(new SDivider);
    auto* buttons = new QWidget;
    auto* pair = new QHBoxLayout(buttons);
    pair->setContentsMargins(0, 0, 0, 0);
    pair->setSpacing(8);
    pair->addWidget(
        button(QStringLiteral("Pair again"), buttons, [this] { m_link->startPairing(); }));
    pair->addWidget(button(QStringLiteral("Forget"), buttons, [this] { m_link->forget(); }));
    card->add(new SRow(QStringLiteral("Another phone, or this one again"), std::nullopt, buttons));
    return card;
}

QWidget* PhonePage::pairingCard()
{
    const PhoneLink::Pairing& pairing = m_link->pairing();
    switch (pairing.kind) {
    case PhoneLink::Pairing::Kind::idle:
        return nullptr;
    case PhoneLink::Pairing::Kind::failed: {
        auto* card = new SCard(std::nullopt, std::nullopt, m_cards);
        card->add(new SRow(
            pairing.text, std::nullopt,
            button(QStringLiteral("Pair again"), card, [this] { m_link->startPairing(); })));
        return card;
    }
    case PhoneLink::Pairing::Kind::showing:
        break;
    }
    auto* card = new SCard(
        QStringLiteral("Scan with your phone's camera"),
        QStringLiteral("The code works for ten minutes. On iPhone, add the page to your Home "
                       "Screen, open it from there, then tap Turn on notifications."),
        m_cards);
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(14, 14, 14, 14);
    row->setSpacing(22);
    const QImage qr = WifiQRRules::image(pairing.url, 400);
    if (!qr.isNull())
        row->addWidget(new QrTile(qr, {.side = 200, .margin = 10, .radius = 10}, content), 0,
                       Qt::AlignVCenter);
    auto* column = new QVBoxLayout;
    column->setSpacing(8);
    column->addWidget(
        text(QStringLiteral("Or open ") + m_link->siteHost() + QStringLiteral("/phone and type"),
             12, content));
    QLabel* code = text(pairing.code, 26, content, false);
    QFont mono = code->font();
    mono.setWeight(QFont::DemiBold);
    mono.setStyleHint(QFont::Monospace);
    mono.setFamily(QStringLiteral("monospace"));
    code->setFont(mono);
    code->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(code);
    auto* waiting = new QHBoxLayout;
    waiting->setSpacing(6);
    waiting->addWidget(new Spinner(content));
    waiting->addWidget(text(QStringLiteral("Waiting for your phone…"), 12, content));
    waiting->addStretch(1);
    column->addLayout(waiting);
    auto* cancel = button(QStringLiteral("Cancel"), content, [this] { m_link->cancelPairing(); });
    column->addWidget(cancel, 0, Qt::AlignLeft);
    row->addLayout(column, 1);
    card->add(content);
    return card;
}

void PhonePage::sendTest()
{
    if (!m_link || m_sending)
        return;
    m_sending = true;
    rebuild();
    m_link->send(QStringLiteral("Ombry · a test"),
                 QStringLiteral("This is how your computer reaches you."),
                 PhoneEvents::name(PhoneEvent::test), guarded(this, [this](bool) {
                     m_sending = false;
                     rebuild();
                 }));
}
