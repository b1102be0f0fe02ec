#include "Tovo/lens/LensCard.h"

#include "Tovo/lens/LensPresenter.h"
#include "Tovo/lens/SaleBlock.h"
#include "Tovo/lens/TovoLens.h"
#include "Tovo/live/TovoLive.h"
#include "privacy/Sensitive.h"
#include "privacy/VeilCenter.h"
#include "ui/SheetKit.h"

#include <QApplication>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kWidth = 380; // pt
constexpr int kPadding = 18;

QLabel* label(const QString& text, int px, bool bold = false)
{
    auto* l = new QLabel(text);
    QFont font = l->font();
    font.setPixelSize(px);
    font.setBold(bold);
    l->setFont(font);
    l->setWordWrap(true);
    l->setTextFormat(Qt::PlainText);
    return l;
}

QLabel* headline(const QString& text)
{
    return label(text, 15, true);
}

} // namespace

LensCard::LensCard(QWidget* parent)
    : LensCard(TovoLens::shared(), VeilCenter::shared(), parent)
{}

LensCard::LensCard(TovoLens& lens, VeilCenter& veil, QWidget* parent)
    : QWidget(parent)
    , m_lens(lens)
    , m_veil(veil)
{
    setFixedWidth(kWidth);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    m_column = new QVBoxLayout;
    m_column->setSpacing(12);
    outer->addLayout(m_column);
    outer->addStretch();
    connect(&m_lens, &TovoLens::phaseChanged, this, &LensCard::rebuild);
    connect(&m_veil, &VeilCenter::reasonsChanged, this, &LensCard::rebuild);
    rebuild();
}

bool LensCard::veiled() const
{
    return !m_veil.reasons().empty();
}

void LensCard::rebuild()
{
    SheetKit::clear(m_column);
    const bool v = veiled();
    const auto* answer = std::get_if<TovoLens::Answer>(&m_lens.phase());
    const QString match = answer ? answer->dto.match.value_or(QString()) : QString();
    if (match == QLatin1String("client")) {
        const WhoDTO& dto = answer->dto;
        m_column->addWidget(
            headline(Sensitive::name(dto.client ? dto.client->name : std::nullopt, v)));
        for (const WhoDTO::Sale& sale : dto.sales.value_or(QList<WhoDTO::Sale>()))
            m_column->addLayout(SaleBlock::make(sale, v));
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        auto* button = new QPushButton(QStringLiteral("Open in TOVO"));
        button->setDefault(true);
        button->setAutoDefault(true);
        connect(button, &QPushButton::clicked, this, &LensCard::open);
        buttons->addWidget(button);
        m_column->addLayout(buttons);
        return;
    }
    if (match == QLatin1String("many")) {
        m_column->addWidget(headline(LensPresenter::peek(answer->dto, answer->query, v)));
        for (const WhoDTO::Candidate& c :
             answer->dto.candidates.value_or(QList<WhoDTO::Candidate>()))
            m_column->addWidget(
                label(Sensitive::name(c.name, v) + QStringLiteral(" · ") +
                          c.units.value_or(QStringList()).join(QStringLiteral(", ")),
                      12));
        return;
    }
    m_column->addWidget(
        headline(m_lens.peekLine(v).value_or(QStringLiteral("Nothing looked up yet"))));
}

void LensCard::open()
{
    const auto* answer = std::get_if<TovoLens::Answer>(&m_lens.phase());
    const std::optional<QString> dossier =
        answer && answer->dto.links ? answer->dto.links->dossier : std::nullopt;
    const std::optional<QUrl> url =
        dossier && !m_veil.sharing() ? TovoLive::shared().webURL(*dossier) : std::nullopt;
    if (url && QDesktopServices::openUrl(*url))
        return;
    QApplication::beep();
}
