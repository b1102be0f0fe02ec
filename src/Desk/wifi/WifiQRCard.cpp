#include "Desk/wifi/WifiQRCard.h"

#include "Desk/wifi/QrTile.h"
#include "Desk/wifi/WifiQRRules.h"
#include "base/Guarded.h"
#include "ui/FloatingCard.h"
#include "ui/Font.h"
#include "ui/Symbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QColor kPrimary = Qt::white;
const QColor kSecondary = QColor::fromRgbF(1, 1, 1, 0.55f);
const QColor kOrange = QColor::fromRgbF(1.0f, 0.584f, 0.0f);

using FloatingCard::words;

QLabel* centred(const QString& text, QWidget* parent)
{
    QLabel* l = words(text, 13, kSecondary, parent);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignHCenter);
    return l;
}

} // namespace

WifiQRCard::WifiQRCard(const WifiCard& card, Actions actions, QWidget* parent)
    : DarkCard(26, parent)
    , m_card(card)
    , m_actions(std::move(actions))
{
    setFixedSize(cardSize);
    QPalette dark = palette();
    dark.setColor(QPalette::WindowText, kPrimary);
    dark.setColor(QPalette::ButtonText, kPrimary);
    dark.setColor(QPalette::Button, QColor::fromRgbF(0.24f, 0.24f, 0.26f));
    dark.setColor(QPalette::PlaceholderText, kSecondary);
    setPalette(dark);

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(20, 20, 20, 20);
    stack->setSpacing(14);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(new SymbolBox(QStringLiteral("wifi"), 16, kPrimary, this));
    QLabel* title = words(card.ssid, 15, kPrimary, this, Font::Weight::semibold);
    title->setTextFormat(Qt::PlainText);
    header->addWidget(title, 1);
    header->addWidget(FloatingCard::closeButton(
        kSecondary,
        [this] {
            if (m_actions.close)
                m_actions.close();
        },
        this));
    stack->addLayout(header);
    stack->addStretch(1);

    switch (card.kind) {
    case WifiCard::Kind::code: {
        const QImage image = WifiQRRules::image(card.payload, 300);
        if (!image.isNull())
            stack->addWidget(new QrTile(image, {.side = 300, .margin = 12, .radius = 16}, this), 0,
                             Qt::AlignHCenter);
        stack->addWidget(words(QStringLiteral("Point the phone's camera at the code to join"), 12,
                               kSecondary, this),
                         0, Qt::AlignHCenter);
        break;
    }
    case WifiCard::Kind::needPassword:
        stack->addWidget(new SymbolBox(QStringLiteral("key.fill"), 40, kSecondary, this), 0,
                         Qt::AlignHCenter);
        stack->addWidget(centred(QStringLiteral("This computer knows the password. The system may "
                                                "ask for an administrator's password once, then "
                                                "Ombry keeps it for this network."),
                                 this));
        m_get = new QPushButton(this);
        m_get->setFocusPolicy(Qt::NoFocus);
        connect(m_get, &QPushButton::clicked, this, &WifiQRCard::readPassword);
        stack->addWidget(m_get, 0, Qt::AlignHCenter);
        m_notRead = words(QStringLiteral("Not read. Type it in Settings → Guest Wi-Fi."), 11,
                          kOrange, this);
        stack->addWidget(m_notRead, 0, Qt::AlignHCenter);
        break;
    case WifiCard::Kind::message:
        stack->addWidget(new SymbolBox(QStringLiteral("building.2"), 40, kSecondary, this), 0,
                         Qt::AlignHCenter);
        stack->addWidget(centred(card.text, this));
        break;
    }
    stack->addStretch(1);
    follow();
}

void WifiQRCard::follow()
{
    if (!m_get)
        return;
    m_get->setText(m_reading ? QStringLiteral("Reading…")
                             : QStringLiteral("Get it from this computer"));
    m_get->setEnabled(!m_reading);
    m_notRead->setVisible(m_failed);
}

void WifiQRCard::readPassword()
{
    if (m_reading || !m_actions.read)
        return;
    m_reading = true;
    m_failed = false;
    follow();
    const auto read = guarded(this, [this](bool got) {
        m_reading = false;
        m_failed = !got;
        follow();
    });
    m_actions.read(m_card.ssid, read);
}
