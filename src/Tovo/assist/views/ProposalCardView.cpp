#include "Tovo/assist/views/ProposalCardView.h"

#include "Tovo/assist/ProposalModel.h"
#include "Tovo/assist/ProposalRules.h"
#include "Tovo/assist/TovoPost.h"
#include "Tovo/live/TovoLive.h"
#include "privacy/VeilCenter.h"
#include "privacy/views/VeilGate.h"
#include "ui/Font.h"
#include "ui/Symbols.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

using Phase = ProposalModel::Phase;

const QColor kOrange(0xff, 0x95, 0x00);
const QColor kGreen(0x34, 0xc7, 0x59);
constexpr int kLabelColumn = 88; // pt
constexpr int kCodeWidth = 120;  // pt
const char* const kKeyProperty = "proposalKey";

QLabel* text(const QString& content, double size, Font::Weight weight = Font::Weight::regular)
{
    auto* label = new QLabel(content);
    label->setFont(Font::system(size, weight));
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel* tinted(QLabel* label, const QColor& color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

QLabel* secondary(QLabel* label)
{
    return tinted(label, label->palette().color(QPalette::PlaceholderText));
}

QLabel* caption(const QString& content, const QColor& color)
{
    // no colour: the label keeps the ink of wherever it is shown
    QLabel* label = color.isValid() ? tinted(text(content, 11), color) : text(content, 11);
    label->setWordWrap(true); // a long line wraps rather than being cut
    return label;
}

QPixmap symbol(const QString& name, const QColor& color)
{
    const qreal dpr = 2;
    QPixmap pixmap(QSize(14, 14) * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    Symbols::paint(&painter, name, QRectF(0, 0, 14, 14), color);
    return pixmap;
}

// A symbol and a text side by side, both in `color`.
QWidget* badge(const QString& name, const QString& content, const QColor& color)
{
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto* icon = new QLabel;
    icon->setPixmap(symbol(name, color));
    row->addWidget(icon);
    row->addWidget(tinted(text(content, 12), color));
    return box;
}

QLineEdit* lineEdit(const QString& value, const QString& placeholder = {})
{
    auto* edit = new QLineEdit(value);
    edit->setFont(Font::system(12, Font::Weight::regular));
    edit->setPlaceholderText(placeholder);
    return edit;
}

} // namespace

ProposalCardView::ProposalCardView(ProposalModel& model, QWidget* parent)
    : ProposalCardView(model, Services{}, parent)
{}

ProposalCardView::ProposalCardView(ProposalModel& model, Services services, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_services(std::move(services))
    , m_veil(m_services.veil ? m_services.veil : &VeilCenter::shared())
{
    if (!m_services.webURL)
        m_services.webURL = [](const QString& path) { return TovoLive::shared().webURL(path); };
    if (!m_services.open)
        m_services.open = [](const QUrl& url) { QDesktopServices::openUrl(url); };

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);
    layout->setAlignment(Qt::AlignTop | Qt::AlignLeft);

    auto* header = new QHBoxLayout;
    header->addWidget(text(ProposalRules::verbTitle(m_model.verb()), 12, Font::Weight::semibold));
    header->addStretch(1);
    if (m_model.fromScreen())
        header->addWidget(tinted(text(QStringLiteral("suggested from screen text"), 10), kOrange));
    layout->addLayout(header);
    buildBody(layout);

    connect(&m_model, &ProposalModel::phaseChanged, this, &ProposalCardView::rebuildFooter);
    connect(&m_model, &ProposalModel::fieldsChanged, this, &ProposalCardView::fieldsMoved);

    // the platform's Command-Return is Control-Return here
    for (const QKeySequence& keys :
         {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
        auto* shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [this] {
            if (m_write && m_write->isEnabled())
                m_model.write();
        });
    }
}

void ProposalCardView::buildBody(QVBoxLayout* layout)
{
    const QString& verb = m_model.verb();
    if (verb == QLatin1String("open")) {
        auto* button = new QPushButton(QStringLiteral("Open in TOVO"));
        button->setEnabled(m_model.openLink().has_value());
        connect(button, &QPushButton::clicked, this, [this] {
            if (m_model.openLink())
                openPage(*m_model.openLink());
        });
        layout->addWidget(button, 0, Qt::AlignLeft);
        return;
    }
    if (verb == QLatin1String("remind")) {
        auto* button = new QPushButton(QStringLiteral("Open the reminders in TOVO"));
        connect(button, &QPushButton::clicked, this,
                [this] { openPage(QStringLiteral("#relances")); });
        layout->addWidget(button, 0, Qt::AlignLeft);
        return;
    }
    if (ProposalRules::order(verb).isEmpty() || m_model.refused()) {
        for (const QString& line : m_model.warnings())
            layout->addWidget(secondary(caption(line, QColor())));
        auto* button = new QPushButton(QStringLiteral("Open TOVO"));
        connect(button, &QPushButton::clicked, this,
                [this] { openPage(QStringLiteral("#dashboard")); });
        layout->addWidget(button, 0, Qt::AlignLeft);
        return;
    }
    for (const QString& line : m_model.warnings())
        layout->addWidget(caption(line, kOrange));
    layout->addWidget(new VeilGate(*m_veil, [this] { return fieldsView(); }));
    m_footerHost = new QVBoxLayout;
    m_footerHost->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(m_footerHost);
    rebuildFooter();
}

QWidget* ProposalCardView::fieldsView()
{
    auto* block = new QWidget;
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(secondary(text(QStringLiteral("Will write:"), 11)));
    m_pickers.clear();
    for (const QString& key : ProposalRules::order(m_model.verb())) {
        auto* row = new QHBoxLayout;
        QLabel* label = secondary(text(ProposalRules::label(key), 11));
        label->setFixedWidth(kLabelColumn);
        row->addWidget(label, 0, Qt::AlignVCenter);
        row->addWidget(field(key), 1);
        column->addLayout(row);
        if (m_model.provenance().value(key) == QLatin1String("blanked"))
            column->addWidget(tinted(
                text(QStringLiteral("Not in what you said: type it yourself"), 10), kOrange));
    }
    return block;
}

QWidget* ProposalCardView::field(const QString& key)
{
    if (key == QLatin1String("projectId"))
        return picker(key, m_model.projects());
    if (key == QLatin1String("clientId"))
        return picker(key, m_model.clients());
    if (key == QLatin1String("scope"))
        return picker(key, m_model.scopes());
    if (key == QLatin1String("sub"))
        return m_subPicker = picker(key, m_model.subs());
    const bool money = key == QLatin1String("amount") || key == QLatin1String("price");
    QLineEdit* edit =
        lineEdit(m_model.fields().value(key), money ? QStringLiteral("USD") : QString());
    connect(edit, &QLineEdit::textEdited, this,
            [this, key](const QString& typed) { m_model.setField(key, typed); });
    return edit;
}

QComboBox* ProposalCardView::picker(const QString& key, const PickOptions& options)
{
    auto* box = new QComboBox;
    box->setFont(Font::system(12, Font::Weight::regular));
    box->setProperty(kKeyProperty, key);
    fillPicker(box, key, options);
    connect(box, &QComboBox::activated, this, [this, box, key](int index) {
        const QString id = box->itemData(index).toString();
        if (key == QLatin1String("scope"))
            m_model.setFields(ProposalRules::setScope(m_model.fields(), id));
        else
            m_model.setField(key, id);
    });
    m_pickers.append(box);
    return box;
}

void ProposalCardView::fillPicker(QComboBox* box, const QString& key, const PickOptions& options)
{
    const QSignalBlocker quiet(box);
    box->clear();
    box->addItem(QStringLiteral("—"), QString());
    const bool scope = key == QLatin1String("scope");
    for (const PickOption& option : options) {
        const QString shown = scope ? option.id + QStringLiteral(" · ") + option.name
                              : option.name.isEmpty() ? option.id
                                                      : option.name;
        box->addItem(shown, option.id);
    }
    box->setCurrentIndex(box->findData(m_model.fields().value(key)));
}

QWidget* ProposalCardView::footer()
{
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    const Phase& phase = m_model.phase();
    switch (phase.kind) {
    case Phase::Kind::written: {
        row->addWidget(badge(QStringLiteral("checkmark.circle.fill"), phase.text, kGreen));
        row->addStretch(1);
        auto* open = new QPushButton(QStringLiteral("Open TOVO"));
        connect(open, &QPushButton::clicked, this,
                [this] { openPage(QStringLiteral("#dashboard")); });
        row->addWidget(open);
        return box;
    }
    case Phase::Kind::needCode: {
        QLineEdit* code = lineEdit(m_model.code(), QStringLiteral("Six-digit code"));
        code->setFixedWidth(kCodeWidth);
        connect(code, &QLineEdit::textEdited, &m_model, &ProposalModel::setCode);
        connect(code, &QLineEdit::returnPressed, this, &ProposalCardView::confirm);
        row->addWidget(code);
        auto* confirmButton = new QPushButton(QStringLiteral("Confirm and write"));
        connect(confirmButton, &QPushButton::clicked, this, &ProposalCardView::confirm);
        row->addWidget(confirmButton);
        row->addStretch(1);
        return box;
    }
    case Phase::Kind::pending:
        row->addWidget(badge(QStringLiteral("hourglass"),
                             QStringLiteral("Waiting for approval in TOVO"), kOrange));
        row->addStretch(1);
        return box;
    case Phase::Kind::failed:
    case Phase::Kind::idle:
    case Phase::Kind::writing:
        break;
    }
    if (phase.kind == Phase::Kind::failed) {
        row->addWidget(caption(phase.text, kOrange), 1);
    } else {
        m_missing = secondary(caption(QString(), QColor()));
        row->addWidget(m_missing, 1);
    }
    auto* write = new QPushButton(phase.kind == Phase::Kind::writing ? QStringLiteral("Writing…")
                                                                     : QStringLiteral("Write"));
    connect(write, &QPushButton::clicked, &m_model, &ProposalModel::write);
    row->addWidget(write, 0, Qt::AlignRight);
    m_write = write;
    fieldsMoved();
    return box;
}

void ProposalCardView::rebuildFooter()
{
    if (!m_footerHost)
        return;
    if (m_footer) {
        // its button may be the one emitting now
        m_footer->hide();
        m_footer->deleteLater();
    }
    m_missing = nullptr;
    m_write = nullptr;
    m_footer = footer();
    m_footerHost->addWidget(m_footer);
}

void ProposalCardView::fieldsMoved()
{
    if (m_write)
        m_write->setEnabled(m_model.canWrite());
    if (m_missing) {
        QStringList labels;
        for (const QString& key : ProposalRules::missing(m_model.verb(), m_model.fields()))
            labels << ProposalRules::label(key);
        m_missing->setText(labels.isEmpty() ? QString()
                                            : QStringLiteral("Missing: ") + labels.join(", "));
    }
    for (const QPointer<QComboBox>& box : std::as_const(m_pickers)) {
        if (!box)
            continue;
        const QString key = box->property(kKeyProperty).toString();
        if (box == m_subPicker)
            fillPicker(box, key, m_model.subs());
        else {
            const QSignalBlocker quiet(box.data());
            box->setCurrentIndex(box->findData(m_model.fields().value(key)));
        }
    }
}

void ProposalCardView::confirm()
{
    TovoPost::stepUp(m_model.hub(), m_model.code())
        .then(this, [this](const std::optional<QString>& refusal) {
            if (refusal)
                return m_model.setPhase(Phase::failed(*refusal)); // the code stays as typed
            m_model.setCode(QString());
            m_model.write();
        });
}

bool ProposalCardView::sharing() const
{
    return m_veil && m_veil->sharing();
}

void ProposalCardView::openPage(const QString& path)
{
    if (sharing())
        return;
    if (const std::optional<QUrl> url = m_services.webURL(path))
        m_services.open(*url);
}

void ProposalCardView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), 10, 10);
    painter.fillPath(card, QColor(255, 255, 255, qRound(0.06 * 255)));
}
