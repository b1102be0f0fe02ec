#include "Tovo/replies/ReplySheet.h"

#include "Tovo/connection/KeshClient.h"
#include "Tovo/connection/KeshRoutes.h"
#include "Tovo/connection/RepliesDTO.h"
#include "Tovo/connection/TovoHub.h"
#include "Tovo/live/FuseRules.h"
#include "Tovo/live/TovoLive.h"
#include "Tovo/replies/ReplyModel.h"
#include "Tovo/replies/ReplyPresenter.h"
#include "Tovo/replies/ReplyWindow.h"
#include "Tovo/views/FuseRing.h"
#include "privacy/Sensitive.h"
#include "privacy/VeilCenter.h"
#include "privacy/views/VeilGate.h"
#include "ui/DefaultButton.h"
#include "ui/Inks.h"

#include <QDesktopServices>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kWidth = 380;  // pt, the sheet
constexpr int kPadding = 18; // pt on every edge
constexpr int kSpacing = 12; // pt between the parts
constexpr double kTick = 60; // s between two readings of the window line
const QString kDraftFeature = QStringLiteral("replyDraft");
const QString kSecondary = QStringLiteral("palette(mid)");
const QString kClosed =
    QStringLiteral("Free reply window closed — WhatsApp now takes only an approved template");

QLabel* text(double px, const QString& color = {}, bool wrap = false)
{
    auto* label = new QLabel;
    QFont font = label->font();
    font.setPixelSize(int(px));
    label->setFont(font);
    label->setWordWrap(wrap);
    if (!color.isEmpty())
        label->setStyleSheet(QStringLiteral("color: %1;").arg(color));
    return label;
}

void ink(QLabel* label, const QString& color)
{
    label->setStyleSheet(QStringLiteral("color: %1;").arg(color));
}

bool positive(const std::optional<ReplyDTO::File>& file)
{
    if (!file || !file->overdueAmount || !file->overdueAmount->amount)
        return false;
    const Decimal& amount = *file->overdueAmount->amount;
    return !amount.isZero() && !amount.negative;
}

// "(image)" for an attachment without text, "(message)" without a type either.
QString messageText(const ReplyDTO& reply)
{
    if (reply.text && !reply.text->isEmpty())
        return *reply.text;
    return QLatin1Char('(') + reply.type.value_or(QStringLiteral("message")) + QLatin1Char(')');
}

} // namespace

ReplySheet::ReplySheet(ReplyModel& model, Services services, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_services(std::move(services))
    , m_live(m_services.live ? m_services.live : &TovoLive::shared())
    , m_veil(m_services.veil ? m_services.veil : &VeilCenter::shared())
    , m_clock(new QTimer(this))
{
    if (!m_services.has)
        m_services.has = &ReplyPresenter::desktopHas;
    if (!m_services.open)
        m_services.open = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    if (!m_services.draft)
        m_services.draft = [](const ReplyDTO& reply) {
            if (ReplyWindow::drafts())
                ReplyWindow::drafts()(reply);
        };

    setFixedWidth(kWidth);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_body = new QWidget;
    outer->addWidget(m_body);
    m_column = new QVBoxLayout(m_body);
    m_column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    m_column->setSpacing(kSpacing);
    m_column->setAlignment(Qt::AlignTop | Qt::AlignLeft);

    auto* head = new QHBoxLayout;
    m_name = text(13);
    QFont bold = m_name->font();
    bold.setBold(true);
    m_name->setFont(bold);
    m_unit = text(12, kSecondary);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(12);
    m_unit->setFont(mono);
    head->addWidget(m_name, 0, Qt::AlignBaseline);
    head->addStretch();
    head->addWidget(m_unit, 0, Qt::AlignBaseline);
    m_column->addLayout(head);

    m_file = text(12);
    m_column->addWidget(m_file);

    auto* windowRow = new QHBoxLayout;
    windowRow->setSpacing(8);
    m_ring = new FuseRingWidget(16, {.lineWidth = 2.5, .ink = Qt::white});
    m_window = text(11, kSecondary, true);
    windowRow->addWidget(m_ring, 0, Qt::AlignVCenter);
    windowRow->addWidget(m_window, 1);
    m_column->addLayout(windowRow);

    m_error = text(11, QStringLiteral("#ff9500"), true);
    m_column->addWidget(m_error);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_handled = new QPushButton(QStringLiteral("Handled"));
    m_draft = new QPushButton(QStringLiteral("Draft a Reply"));
    m_whatsApp = new QPushButton(QStringLiteral("Open WhatsApp"));
    buttons->addWidget(m_handled);
    buttons->addWidget(m_draft);
    buttons->addWidget(m_whatsApp);
    m_column->addLayout(buttons);
    connect(m_handled, &QPushButton::clicked, this, &ReplySheet::handled);
    connect(m_draft, &QPushButton::clicked, this, [this] {
        if (m_model.reply())
            m_services.draft(*m_model.reply());
    });
    connect(m_whatsApp, &QPushButton::clicked, this, &ReplySheet::openWhatsApp);
    DefaultButton::set(m_whatsApp, this);

    auto* foot = text(10, QStringLiteral("palette(dark)"), true);
    foot->setText(QStringLiteral(
        "Nothing is sent from here: WhatsApp opens on the conversation and you write."));
    m_column->addWidget(foot);

    m_clock->setInterval(int(kTick * 1000));
    connect(m_clock, &QTimer::timeout, this, &ReplySheet::updateWindowLine);
    m_clock->start();
    connect(&m_model, &ReplyModel::replyChanged, this, &ReplySheet::rebuildMessage);
    connect(&m_model, &ReplyModel::changed, this, &ReplySheet::update);
    if (m_veil)
        connect(m_veil, &VeilCenter::reasonsChanged, this, &ReplySheet::update);
    if (m_live)
        connect(&m_live->hub(), &TovoHub::featuresChanged, this, &ReplySheet::update);
    rebuildMessage();
}

bool ReplySheet::veiled() const
{
    return m_veil && !m_veil->reasons().empty();
}

QDateTime ReplySheet::now() const
{
    return m_services.now ? m_services.now() : QDateTime::currentDateTimeUtc();
}

void ReplySheet::rebuildMessage()
{
    // the gate builds its content again when the veil lifts: it reads the model then
    if (m_gate) {
        m_column->removeWidget(m_gate);
        m_gate->deleteLater();
        m_gate = nullptr;
    }
    if (m_model.reply() && m_veil) {
        m_gate = new VeilGate(*m_veil, [this]() -> QWidget* {
            auto* label = new QLabel(m_model.reply() ? messageText(*m_model.reply()) : QString());
            label->setWordWrap(true);
            label->setTextInteractionFlags(Qt::TextSelectableByMouse);
            label->setContentsMargins(10, 10, 10, 10);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            label->setStyleSheet(QStringLiteral(
                "QLabel { background: rgba(128, 128, 128, 31); border-radius: 8px; }"));
            return label;
        });
        m_column->insertWidget(2, m_gate);
    }
    update();
}

void ReplySheet::update()
{
    const std::optional<ReplyDTO>& reply = m_model.reply();
    m_body->setVisible(reply.has_value());
    if (!reply)
        return;
    const bool v = veiled();
    const QString name = Sensitive::name(reply->who(), v);
    m_name->setText(name == QStringLiteral("—") ? QStringLiteral("Unknown number") : name);
    m_unit->setText(reply->unitName.value_or(QStringLiteral("—")));
    m_file->setText(ReplyPresenter::fileLine(reply->file, v));
    ink(m_file, positive(reply->file) && !v ? TovoInk::terracotta().name() : kSecondary);
    updateWindowLine();

    m_error->setVisible(m_model.error().has_value());
    m_error->setText(m_model.error().value_or(QString()));
    const bool busy = m_model.busy();
    const bool drafts = m_live && m_live->hub().features().contains(kDraftFeature) && reply->text &&
                        !reply->text->isEmpty();
    m_draft->setVisible(drafts);
    for (QPushButton* button : {m_handled, m_draft, m_whatsApp})
        button->setEnabled(!busy);
}

void ReplySheet::updateWindowLine()
{
    const std::optional<ReplyDTO>& reply = m_model.reply();
    const std::optional<Fuse> fuse =
        reply ? FuseRules::fuse(reply->windowEndsAt, now()) : std::nullopt;
    m_ring->setFuse(fuse);
    m_ring->setVisible(fuse.has_value());
    if (!fuse) {
        m_window->setText(kClosed);
        ink(m_window, kSecondary);
        return;
    }
    m_window->setText(QStringLiteral("Free reply window: ") + FuseRules::leftText(*fuse));
    ink(m_window, fuse->left < FuseRules::ripe ? TovoInk::ripe().name() : kSecondary);
}

void ReplySheet::handled()
{
    if (!m_model.reply() || !m_live || m_model.busy())
        return;
    m_model.setBusy(true);
    QPointer<ReplySheet> self(this);
    m_live->handled(m_model.reply()->id)
        .then(&m_model, [&model = m_model, self](const std::optional<QString>& message) {
            if (message)
                model.setError(message);
            else if (self && self->m_services.close)
                self->m_services.close(); // the feed has already dropped the row
            model.setBusy(false);
        });
}

void ReplySheet::openWhatsApp()
{
    if (!m_model.reply() || !m_live || m_model.busy())
        return;
    if (m_veil && m_veil->sharing()) {
        m_model.setError(sharingRefusal);
        return;
    }
    TovoHub& hub = m_live->hub();
    if (!hub.session()) {
        m_model.setError(TovoStatus::signedOut().sentence());
        return;
    }
    // an id that keeps no safe character names no route: nothing is asked
    const std::optional<QString> path = KeshRoutes::replyLink(m_model.reply()->id);
    if (!path) {
        m_model.setError(noNumber);
        return;
    }
    m_model.setBusy(true);
    QPointer<TovoHub> hubRef(&hub);
    const auto has = m_services.has;
    const auto open = m_services.open;
    hub.client()
        .fetch<ReplyLinkDTO>(*path, hub.session()->token, std::nullopt, KeshRoutes::readTimeout)
        .then(&m_model, [&model = m_model, hubRef, has, open](const TovoFetch<ReplyLinkDTO>& got) {
            if (const auto* ok = std::get_if<TovoFetched<ReplyLinkDTO>>(&got)) {
                if (const std::optional<QUrl> url = ReplyPresenter::whatsAppURL(ok->record, has))
                    open(*url); // its answer is ignored; the sheet stays
                else
                    model.setError(noNumber);
            } else if (std::holds_alternative<TovoNotModified>(got)) {
                model.setError(QStringLiteral("No answer"));
            } else {
                const TovoFail& fail = std::get<TovoFail>(got);
                switch (fail.kind) {
                case TovoFail::Kind::signedOut:
                    if (hubRef) {
                        hubRef->dropSession();
                        model.setError(hubRef->status().sentence());
                    }
                    break;
                case TovoFail::Kind::refused:
                    model.setError(fail.text);
                    break;
                case TovoFail::Kind::unreachable:
                    model.setError(fail.why.sentence());
                    break;
                case TovoFail::Kind::olderServer:
                    model.setError(TovoStatus::olderServer().sentence());
                    break;
                case TovoFail::Kind::stepUp:
                    model.setError(QStringLiteral("No answer"));
                    break;
                }
            }
            model.setBusy(false);
        });
}
