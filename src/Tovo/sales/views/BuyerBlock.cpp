#include "Tovo/sales/views/BuyerBlock.h"

#include "Tovo/connection/KeshClient.h"
#include "Tovo/lens/SaleBlock.h"
#include "Tovo/live/TovoLive.h"
#include "Tovo/sales/MeetingWatch.h"
#include "privacy/Sensitive.h"
#include "privacy/VeilCenter.h"
#include "ui/SheetKit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using namespace SheetKit;

const QString kYourChoice = QStringLiteral("your choice");

QPushButton* pushButton(const QString& title, Tone tone = Tone::primary)
{
    auto* b = new QPushButton(title);
    b->setFont(SheetKit::font(Text::callout));
    setTone(b, tone);
    return b;
}

} // namespace

BuyerBlock::BuyerBlock(const DeskEvent& event, bool veiled, Services services, QWidget* parent)
    : QWidget(parent)
    , m_event(event)
    , m_veiled(veiled)
    , m_services(std::move(services))
    , m_source(m_services.source ? m_services.source : &MeetingWatch::shared())
    , m_veil(m_services.veil ? m_services.veil : &VeilCenter::shared())
{
    if (!m_services.signedIn)
        m_services.signedIn = [] { return TovoLive::shared().signedIn(); };
    SalesKit::fill(m_services.links);

    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(12);
    connect(m_source, &BuyerSource::matchesChanged, this, &BuyerBlock::rebuild);
    connect(m_source, &BuyerSource::briefsChanged, this, &BuyerBlock::rebuild);
    rebuild();
}

QPushButton* BuyerBlock::button(const QString& title) const
{
    for (QPushButton* b : findChildren<QPushButton*>())
        if (b->text() == title && !b->isHidden())
            return b;
    return nullptr;
}

void BuyerBlock::rebuild()
{
    clear(m_column);
    m_clientId.clear();
    if (!m_source)
        return;
    const BuyerMatch match = m_source->match(m_event.id);
    if (const BuyerMatch::One* one = match.asOne()) {
        addOne(one->clientId, one->name, one->on);
        return;
    }
    if (const BuyerMatch::Many* many = match.asMany()) {
        const bool single = many->candidates.size() < 2;
        m_column->addWidget(label(single ? QStringLiteral("Is this the buyer?")
                                         : QStringLiteral("Which buyer is this?"),
                                  Text::headline));
        auto* list = new QVBoxLayout;
        list->setSpacing(4);
        const QString id = m_event.id;
        for (const BuyerMatch::Candidate& c : many->candidates) {
            QPushButton* pick = pushButton(Sensitive::name(c.name, m_veiled));
            connect(pick, &QPushButton::clicked, this, [this, id, clientId = c.clientId] {
                if (m_source)
                    m_source->choose(id, clientId);
            });
            list->addWidget(pick, 0, Qt::AlignLeft);
        }
        QPushButton* none = pushButton(QStringLiteral("None of them"), Tone::secondary);
        connect(none, &QPushButton::clicked, this, [this, id] {
            if (m_source)
                m_source->choose(id, std::nullopt);
        });
        list->addWidget(none, 0, Qt::AlignLeft);
        m_column->addLayout(list);
        return;
    }
    m_column->addWidget(label(m_services.signedIn()
                                  ? QStringLiteral("No TOVO buyer in this event")
                                  : QStringLiteral("TOVO · signed out — the buyer brief needs a "
                                                   "session"),
                              Text::callout, Tone::secondary, true));
}

void BuyerBlock::addOne(const QString& clientId, const QString& name, const QString& on)
{
    m_clientId = clientId;
    auto* head = new QHBoxLayout;
    head->addWidget(label(Sensitive::name(name, m_veiled), Text::headline), 0, Qt::AlignBaseline);
    head->addStretch();
    if (!m_veiled && !on.isEmpty())
        head->addWidget(label(on == kYourChoice
                                  ? kYourChoice
                                  : QStringLiteral("matched on “") + on + QStringLiteral("”"),
                              Text::caption, Tone::tertiary),
                        0, Qt::AlignBaseline);
    m_column->addLayout(head);
    addBrief();

    auto* buttons = new QHBoxLayout;
    QPushButton* wrong = pushButton(QStringLiteral("Not this buyer"));
    const QString id = m_event.id;
    connect(wrong, &QPushButton::clicked, this, [this, id] {
        if (m_source)
            m_source->choose(id, std::nullopt);
    });
    QPushButton* file = pushButton(QStringLiteral("Open in TOVO"));
    connect(file, &QPushButton::clicked, this, &BuyerBlock::openInTovo);
    buttons->addWidget(wrong);
    buttons->addStretch();
    buttons->addWidget(file);
    m_column->addLayout(buttons);
}

void BuyerBlock::addBrief()
{
    const std::optional<MeetingBrief> brief = m_source->brief(m_event.id);
    const auto* answer = brief ? std::get_if<MeetingBrief::Answer>(&brief->value) : nullptr;
    const auto* note = brief ? std::get_if<MeetingBrief::Note>(&brief->value) : nullptr;
    if (note) {
        m_column->addWidget(label(note->text, Text::callout, Tone::secondary, true));
        return;
    }
    if (!answer) { // none yet, or loading
        auto* row = new QHBoxLayout;
        row->setSpacing(6);
        row->addWidget(busy(), 0, Qt::AlignVCenter);
        row->addWidget(label(QStringLiteral("Reading TOVO…"), Text::callout, Tone::secondary));
        row->addStretch();
        m_column->addLayout(row);
        return;
    }
    const QList<WhoDTO::Sale> sales = answer->who.sales.value_or(QList<WhoDTO::Sale>());
    if (sales.isEmpty())
        m_column->addWidget(
            label(QStringLiteral("No sale on file"), Text::callout, Tone::secondary));
    for (const WhoDTO::Sale& sale : sales)
        m_column->addLayout(SaleBlock::make(sale, m_veiled));
}

void BuyerBlock::openInTovo()
{
    const bool sharing = m_veil && m_veil->sharing();
    const std::optional<QUrl> url = sharing
                                        ? std::nullopt
                                        : m_services.links.webURL(QStringLiteral("#dossier/") +
                                                                  KeshClient::segment(m_clientId));
    if (url)
        m_services.links.open(*url);
    else
        m_services.links.beep();
}
