#include "Tovo/drafts/views/ReplyDraftsView.h"

#include "Tovo/drafts/ReplyDraftsModel.h"
#include "privacy/VeilCenter.h"
#include "privacy/views/VeilGate.h"
#include "ui/Font.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QTextDocument>
#include <QTextOption>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace {

constexpr int kWidth = 440;  // pt
constexpr int kPadding = 16; // pt on every side
constexpr int kSpacing = 10; // pt between the parts
constexpr double kBody = 13; // pt: the editor
constexpr double kCallout = 12;
constexpr double kCaption = 10;
constexpr double kCaption2 = 10;
const QString kOrange = QStringLiteral("color: #ff9f0a;");
const QString kSecondary = QStringLiteral("color: palette(mid);");
const QString kTertiary = QStringLiteral("color: palette(midlight);");

QLabel* label(double px, const QString& style, bool wrap = true)
{
    auto* l = new QLabel;
    l->setFont(Font::ui(px, Font::Weight::regular));
    l->setStyleSheet(style);
    l->setWordWrap(wrap);
    l->setTextFormat(Qt::PlainText);
    return l;
}

// "Français", "عربي", else "English".
QString languageName(const QString& code)
{
    if (code == u"fr")
        return QStringLiteral("Français");
    if (code == u"ar")
        return QStringLiteral("عربي");
    return QStringLiteral("English");
}

QToolButton* segment(const QString& title, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setText(title);
    b->setCheckable(true);
    b->setFont(Font::ui(12, Font::Weight::regular));
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

} // namespace

ReplyDraftsView::ReplyDraftsView(ReplyDraftsModel& model, Services services, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_veil(services.veil ? services.veil : &VeilCenter::shared())
{
    setFixedWidth(kWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(kSpacing);

    column->addWidget(gate([this] {
        m_message = label(kCallout, QStringLiteral("background: rgba(128,128,128,31); "
                                                   "border-radius: 8px; padding: 8px;"));
        m_message->setFont(Font::ui(kCallout, Font::Weight::regular));
        m_message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // at most four lines, with the padding
        m_message->setMaximumHeight(m_message->fontMetrics().lineSpacing() * 4 + 16);
        m_message->setText(m_model.source());
        return m_message.data();
    }));

    m_loading = new QWidget(this);
    auto* loadingRow = new QHBoxLayout(m_loading);
    loadingRow->setContentsMargins(0, 0, 0, 0);
    auto* spinner = new QProgressBar(m_loading);
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedSize(28, 6);
    loadingRow->addWidget(spinner);
    QLabel* drafting = label(kCallout, kSecondary, false);
    drafting->setText(QStringLiteral("Drafting…"));
    loadingRow->addWidget(drafting);
    loadingRow->addStretch(1);
    column->addWidget(m_loading);

    m_failed = label(kCallout, kOrange);
    column->addWidget(m_failed);
    column->addWidget(m_ready = readyPart());
    column->addStretch(1);

    connect(&m_model, &ReplyDraftsModel::changed, this, &ReplyDraftsView::sync);
    // the gates build their content again when the veil lifts: it is filled after them
    connect(m_veil, &VeilCenter::reasonsChanged, this, &ReplyDraftsView::sync,
            Qt::QueuedConnection);
    sync();
}

ReplyDraftsView::~ReplyDraftsView() = default;

VeilGate* ReplyDraftsView::gate(std::function<QWidget*()> content)
{
    return new VeilGate(*m_veil, std::move(content), this);
}

QWidget* ReplyDraftsView::readyPart()
{
    auto* part = new QWidget(this);
    auto* column = new QVBoxLayout(part);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kSpacing);

    m_understoodGate = gate([this] {
        m_understood = label(kCaption, kSecondary);
        return m_understood.data();
    });
    column->addWidget(m_understoodGate);

    auto* pickers = new QHBoxLayout;
    m_langRow = new QHBoxLayout;
    m_langRow->setSpacing(0);
    m_langs = new QButtonGroup(part);
    m_langs->setExclusive(true);
    connect(m_langs, &QButtonGroup::idClicked, this, [this](int id) {
        if (!m_syncing)
            m_model.chooseLang(m_shownLanguages.value(id));
    });
    pickers->addLayout(m_langRow);
    pickers->addSpacing(12);
    m_registers = new QButtonGroup(part);
    m_registers->setExclusive(true);
    auto* registerRow = new QHBoxLayout;
    registerRow->setSpacing(0);
    const QStringList registers = {QStringLiteral("formal"), QStringLiteral("quick")};
    const QStringList titles = {QStringLiteral("Formal"), QStringLiteral("Quick")};
    for (int i = 0; i < registers.size(); ++i) {
        QToolButton* b = segment(titles.at(i), part);
        m_registers->addButton(b, i);
        registerRow->addWidget(b);
    }
    connect(m_registers, &QButtonGroup::idClicked, this, [this, registers](int id) {
        if (!m_syncing)
            m_model.chooseRegister(registers.value(id));
    });
    pickers->addLayout(registerRow);
    pickers->addStretch(1);
    column->addLayout(pickers);

    column->addWidget(gate([this] {
        auto* editor = new QPlainTextEdit;
        editor->setFont(Font::ui(kBody, Font::Weight::regular));
        editor->setMinimumHeight(120);
        editor->setPlainText(m_model.text());
        connect(editor, &QPlainTextEdit::textChanged, this, [this, editor] {
            if (!m_syncing)
                m_model.setText(editor->toPlainText());
        });
        m_editor = editor;
        return editor;
    }));

    m_figure = label(kCaption, kOrange);
    column->addWidget(m_figure);
    m_dropped = new QVBoxLayout;
    m_dropped->setSpacing(4);
    column->addLayout(m_dropped);
    m_note = label(kCaption, kOrange);
    column->addWidget(m_note);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_copy = new QPushButton(QStringLiteral("Copy"), part);
    connect(m_copy, &QPushButton::clicked, &m_model, &ReplyDraftsModel::copy);
    buttons->addWidget(m_copy);
    m_insert = new QPushButton(QStringLiteral("Insert"), part);
    // the desktop's form of Command-Return, on either Return key
    m_insert->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
    auto* enter = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Enter), m_insert);
    connect(enter, &QShortcut::activated, m_insert, &QPushButton::animateClick);
    connect(m_insert, &QPushButton::clicked, &m_model, &ReplyDraftsModel::insert);
    buttons->addWidget(m_insert);
    column->addLayout(buttons);

    QLabel* footer = label(kCaption2, kTertiary);
    footer->setText(QStringLiteral("Nothing is sent from here: you send it yourself."));
    column->addWidget(footer);
    return part;
}

void ReplyDraftsView::syncLanguages()
{
    if (m_shownLanguages == m_model.languages())
        return;
    for (QAbstractButton* b : m_langs->buttons()) {
        m_langs->removeButton(b);
        b->deleteLater();
    }
    m_shownLanguages = m_model.languages();
    for (int i = 0; i < m_shownLanguages.size(); ++i) {
        QToolButton* b = segment(languageName(m_shownLanguages.at(i)), m_ready);
        m_langs->addButton(b, i);
        m_langRow->addWidget(b);
    }
}

void ReplyDraftsView::syncEditor()
{
    if (!m_editor)
        return;
    if (m_editor->toPlainText() != m_model.text())
        m_editor->setPlainText(m_model.text());
    const Qt::LayoutDirection direction =
        m_model.lang() == u"ar" ? Qt::RightToLeft : Qt::LeftToRight;
    m_editor->setLayoutDirection(direction);
    QTextOption option = m_editor->document()->defaultTextOption();
    option.setTextDirection(direction);
    option.setAlignment(direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    m_editor->document()->setDefaultTextOption(option);
}

void ReplyDraftsView::syncDropped()
{
    if (m_shownDropped == m_model.discarded())
        return;
    m_shownDropped = m_model.discarded();
    while (std::unique_ptr<QLayoutItem> item{m_dropped->takeAt(0)}) {
        if (QWidget* w = item->widget())
            w->deleteLater();
    }
    for (const QString& reason : m_shownDropped) {
        QLabel* l = label(kCaption2, kSecondary);
        l->setText(QStringLiteral("Dropped: ") + reason);
        m_dropped->addWidget(l);
    }
}

void ReplyDraftsView::sync()
{
    using Kind = ReplyDraftsModel::Phase::Kind;
    m_syncing = true;
    const ReplyDraftsModel::Phase& phase = m_model.phase();
    if (m_message)
        m_message->setText(m_model.source());
    m_loading->setVisible(phase.kind == Kind::loading);
    m_failed->setVisible(phase.kind == Kind::failed);
    m_failed->setText(phase.text);
    m_ready->setVisible(phase.kind == Kind::ready);

    const std::optional<QString>& understood = m_model.understood();
    m_understoodGate->setVisible(understood.has_value());
    if (m_understood)
        m_understood->setText(QStringLiteral("Understood: ") + understood.value_or(QString()));

    syncLanguages();
    const qsizetype lang = m_shownLanguages.indexOf(m_model.lang());
    if (QAbstractButton* b = m_langs->button(int(lang)))
        b->setChecked(true);
    const int reg = m_model.register_() == u"quick" ? 1 : 0;
    if (m_model.register_() == u"formal" || m_model.register_() == u"quick")
        m_registers->button(reg)->setChecked(true);
    syncEditor();

    const std::optional<ReplyDraft> draft = m_model.current();
    const bool figure = draft && !draft->usable && draft->reason;
    m_figure->setVisible(figure);
    m_figure->setText(figure ? QStringLiteral("A figure can't be filled: ") + *draft->reason
                             : QString());

    syncDropped();

    m_note->setVisible(m_model.note().has_value());
    m_note->setText(m_model.note().value_or(QString()));
    const bool hasText = !m_model.text().isEmpty();
    m_copy->setEnabled(hasText);
    m_insert->setVisible(m_model.target().has_value());
    m_insert->setEnabled(hasText);
    m_syncing = false;
}
