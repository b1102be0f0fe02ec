#include "Desk/screen/NumbersCard.h"

#include "Desk/screen/PhoneRules.h"
#include "ui/Font.h"
#include "ui/Symbols.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kInset = 18;
constexpr int kRow = 36;
const QColor kPrimary = Qt::white;
const QColor kSecondary = QColor::fromRgbF(1, 1, 1, 0.55f);

QLabel* symbol(const QString& name, double side, const QColor& color)
{
    auto* l = new QLabel;
    l->setPixmap(Symbols::pixmap(name, side, color));
    l->setFixedSize(int(side), int(side));
    return l;
}

QPushButton* button(const QString& text)
{
    auto* b = new QPushButton(text);
    b->setFont(Font::ui(12, Font::Weight::medium));
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral(
        "QPushButton { color: white; background: rgba(255,255,255,0.14); border: none;"
        " border-radius: 6px; padding: 4px 10px; }"
        "QPushButton:pressed { background: rgba(255,255,255,0.26); }"));
    return b;
}

QPushButton* iconButton(const QString& name, const QColor& color)
{
    auto* b = new QPushButton;
    b->setIcon(QIcon(Symbols::pixmap(name, 14, color)));
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 4px; }"));
    return b;
}

} // namespace

NumbersCard::NumbersCard(const QStringList& numbers, Actions actions, QWidget* parent)
    : DarkCard(22, parent)
    , m_numbers(numbers)
{
    setFixedSize(width, height(int(numbers.size())));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kInset, kInset, kInset, kInset);
    column->setSpacing(8);
    column->setAlignment(Qt::AlignTop);

    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    header->addWidget(symbol(QStringLiteral("phone"), 14, kPrimary));
    auto* title = new QLabel(QStringLiteral("Numbers on the screen"));
    title->setFont(Font::ui(14, Font::Weight::semibold));
    title->setStyleSheet(QStringLiteral("color: white;"));
    header->addWidget(title);
    header->addStretch(1);
    m_close = iconButton(QStringLiteral("xmark"), kSecondary);
    connect(m_close, &QPushButton::clicked, this, [close = actions.close] {
        if (close)
            close();
    });
    header->addWidget(m_close);
    column->addLayout(header);

    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(14);
    for (const QString& number : numbers) {
        auto* row = new QWidget;
        row->setFixedHeight(kRow);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        auto* shown = new QLabel(PhoneRules::pretty(number));
        shown->setFont(mono);
        shown->setStyleSheet(QStringLiteral("color: white;"));
        shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
        line->addWidget(shown, 0, Qt::AlignVCenter);
        line->addStretch(1);
        QPushButton* chat = button(QStringLiteral("WhatsApp"));
        connect(chat, &QPushButton::clicked, this, [whatsapp = actions.whatsapp, number] {
            if (whatsapp)
                whatsapp(number);
        });
        line->addWidget(chat, 0, Qt::AlignVCenter);
        QPushButton* copy = iconButton(QStringLiteral("doc.on.doc"), kPrimary);
        connect(copy, &QPushButton::clicked, this, [copier = actions.copy, number] {
            if (copier)
                copier(u'+' + number);
        });
        line->addWidget(copy, 0, Qt::AlignVCenter);
        column->addWidget(row);
    }
}
