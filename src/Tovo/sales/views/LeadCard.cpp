#include "Tovo/sales/views/LeadCard.h"

#include "Tovo/live/TovoInk.h"
#include "Tovo/sales/LeadCardModel.h"
#include "Tovo/sales/LeadRules.h"
#include "Tovo/sales/LeadWatch.h"
#include "Tovo/sales/views/SalesKit.h"
#include "privacy/Sensitive.h"
#include "privacy/VeilCenter.h"
#include "privacy/views/VeilGate.h"
#include "ui/DefaultButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

namespace {

constexpr int kWidth = 380;  // pt, the card
constexpr int kPadding = 18; // pt on every edge
constexpr int kSpacing = 10; // pt between the parts
constexpr int kHeadline = 13;
constexpr int kCallout = 12;
const QString kProspects = QStringLiteral("#prospects");

bool present(const std::optional<QString>& value)
{
    return value && !value->isEmpty();
}

} // namespace

LeadCard::LeadCard(LeadCardModel& model, Services services, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_services(std::move(services))
    , m_watch(m_services.watch ? m_services.watch : &LeadWatch::shared())
    , m_veil(m_services.veil ? m_services.veil : &VeilCenter::shared())
{
    SalesKit::fill(m_services);
    if (!m_services.now)
        m_services.now = [] { return QDateTime::currentDateTimeUtc(); };

    setFixedWidth(kWidth);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    outer->setSpacing(kSpacing);
    outer->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_empty = SalesKit::label(kHeadline, true);
    m_empty->setText(QStringLiteral("No enquiry"));
    outer->addWidget(m_empty);

    m_body = new QWidget;
    outer->addWidget(m_body);
    m_column = new QVBoxLayout(m_body);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(kSpacing);

    auto* title = new QVBoxLayout;
    title->setSpacing(3);
    m_name = SalesKit::label(kHeadline, true);
    m_meta = SalesKit::label(kCallout, false, SalesKit::secondaryInk);
    title->addWidget(m_name);
    title->addWidget(m_meta);
    m_column->addLayout(title);

    m_note = SalesKit::label(kCallout, false, TovoInk::terracotta().name());
    m_note->setWordWrap(true);
    m_column->addWidget(m_note);

    auto* actions = new QHBoxLayout;
    m_whatsApp = new QPushButton(QStringLiteral("WhatsApp"));
    m_email = new QPushButton(QStringLiteral("E-mail"));
    m_contacted = new QPushButton(QStringLiteral("Contacted"));
    actions->addWidget(m_whatsApp);
    actions->addWidget(m_email);
    actions->addStretch();
    actions->addWidget(m_contacted);
    m_column->addLayout(actions);
    DefaultButton::set(m_whatsApp, this);

    auto* link = new QHBoxLayout;
    link->addStretch();
    m_open = new QPushButton(QStringLiteral("Open in TOVO"));
    QFont callout = m_open->font();
    callout.setPixelSize(kCallout);
    m_open->setFont(callout);
    link->addWidget(m_open);
    m_column->addLayout(link);

    connect(m_whatsApp, &QPushButton::clicked, this, &LeadCard::whatsApp);
    connect(m_email, &QPushButton::clicked, this, &LeadCard::email);
    connect(m_contacted, &QPushButton::clicked, this, &LeadCard::markContacted);
    connect(m_open, &QPushButton::clicked, this, &LeadCard::openInTovo);
    connect(&m_model, &LeadCardModel::leadChanged, this, &LeadCard::rebuildMessage);
    connect(&m_model, &LeadCardModel::changed, this, &LeadCard::update);
    if (m_veil)
        connect(m_veil, &VeilCenter::reasonsChanged, this, &LeadCard::update);
    rebuildMessage();
}

bool LeadCard::veiled() const
{
    return m_veil && !m_veil->reasons().empty();
}

void LeadCard::rebuildMessage()
{
    if (m_gate) {
        m_column->removeWidget(m_gate);
        m_gate->deleteLater();
        m_gate = nullptr;
    }
    const std::optional<LeadDTO>& lead = m_model.lead();
    if (lead && present(lead->message) && m_veil) {
        // the gate builds its label again when the veil lifts: it reads the model then
        m_gate = new VeilGate(*m_veil, [this]() -> QWidget* {
            const std::optional<LeadDTO>& shown = m_model.lead();
            QLabel* label = SalesKit::label(kCallout);
            label->setText(shown ? shown->message.value_or(QString()) : QString());
            label->setWordWrap(true);
            label->setTextInteractionFlags(Qt::TextSelectableByMouse);
            return label;
        });
        m_column->insertWidget(1, m_gate);
    }
    update();
}

void LeadCard::update()
{
    const std::optional<LeadDTO>& lead = m_model.lead();
    m_empty->setVisible(!lead);
    m_body->setVisible(lead.has_value());
    if (!lead)
        return;
    const QString name = present(lead->name) ? *lead->name : QStringLiteral("Someone");
    m_name->setText(Sensitive::name(name, veiled()));
    QStringList meta;
    for (const std::optional<QString>& part : {lead->project, lead->source})
        if (present(part))
            meta << *part;
    meta << LeadRules::ago(lead->receivedAt, m_services.now());
    m_meta->setText(meta.join(QStringLiteral(" · ")));
    m_note->setText(m_model.note().value_or(QString()));
    m_note->setVisible(m_model.note().has_value());
    m_whatsApp->setVisible(lead->hasPhone.value_or(false));
    m_email->setVisible(lead->hasEmail.value_or(false));
    m_contacted->setVisible(!lead->contactedAt);
}

void LeadCard::reach(bool whatsapp)
{
    if (!m_model.lead() || !m_watch)
        return;
    m_watch->reach(*m_model.lead(), whatsapp)
        .then(&m_model,
              [&model = m_model](const std::optional<QString>& note) { model.setNote(note); });
}

void LeadCard::whatsApp()
{
    reach(true);
}

void LeadCard::email()
{
    reach(false);
}

void LeadCard::markContacted()
{
    if (!m_model.lead() || !m_watch)
        return;
    // the card keeps its copy of the enquiry, so the button stays
    m_watch->contacted(*m_model.lead())
        .then(&m_model, [&model = m_model](const std::optional<QString>& note) {
            model.setNote(note.value_or(QStringLiteral("Marked contacted")));
        });
}

void LeadCard::openInTovo()
{
    const bool sharing = m_veil && m_veil->sharing();
    const std::optional<QUrl> url = sharing ? std::nullopt : m_services.webURL(kProspects);
    if (url)
        m_services.open(*url);
    else
        m_services.beep();
}
