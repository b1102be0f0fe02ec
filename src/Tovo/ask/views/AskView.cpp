#include "Tovo/ask/views/AskView.h"

#include "Tovo/ask/AskLinks.h"
#include "Tovo/ask/AskModel.h"
#include "Tovo/ask/Dictation.h"
#include "Tovo/ask/views/AskMarkdown.h"
#include "Tovo/assist/views/ProposalCardView.h"
#include "Tovo/talk/views/TalkStrip.h"
#include "privacy/views/VeilGate.h"
#include "ui/Font.h"
#include "ui/Symbols.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTextBlock>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kCodeIntro = QStringLiteral(
    "TOVO asks for your six-digit code again before it answers. Your question leaves right after.");

QString ink(double alpha)
{
    return QStringLiteral("color: rgba(255,255,255,%1);").arg(int(alpha * 255));
}

QLabel* label(const QString& text, double size, const QString& style, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setFont(Font::ui(size, Font::Weight::regular));
    l->setStyleSheet(style);
    l->setWordWrap(true);
    return l;
}

const QString kOrange = QStringLiteral("color: #ff9f0a;");
const QString kSecondary = QStringLiteral("color: rgba(235,235,245,153);");

QPixmap symbol(const QString& name, const QColor& color, int side)
{
    QPixmap pixmap(side * 2, side * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    Symbols::paint(&p, name, QRectF(0, 0, side, side), color);
    return pixmap;
}

// The dark colour scheme the whole card uses, its proposal card included.
QPalette darkScheme()
{
    QPalette p;
    const QColor text(255, 255, 255);
    const QColor field(44, 44, 46);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Window, QColor(28, 28, 30));
        p.setColor(group, QPalette::WindowText, text);
        p.setColor(group, QPalette::Base, field);
        p.setColor(group, QPalette::AlternateBase, QColor(58, 58, 60));
        p.setColor(group, QPalette::Text, text);
        p.setColor(group, QPalette::Button, field);
        p.setColor(group, QPalette::ButtonText, text);
        p.setColor(group, QPalette::PlaceholderText, QColor(255, 255, 255, 110));
        p.setColor(group, QPalette::Highlight, QColor(10, 132, 255));
        p.setColor(group, QPalette::HighlightedText, text);
    }
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(255, 255, 255, 90));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(255, 255, 255, 90));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(255, 255, 255, 90));
    p.setColor(QPalette::Disabled, QPalette::Button, field);
    p.setColor(QPalette::Disabled, QPalette::Base, field);
    return p;
}

int digits(const QString& code)
{
    int n = 0;
    for (const QChar c : code)
        n += c.isDigit() ? 1 : 0;
    return n;
}

} // namespace

AskView::AskView(AskModel& model, Services services, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_services(std::move(services))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setPalette(darkScheme());
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(12, 12, 12, 12);
    m_layout->setSpacing(8);
    m_layout->addWidget(header());
    if (m_services.talk) {
        QWidget* strip = new TalkStrip(m_model, *m_services.talk, m_services.resize, this);
        m_layout->addWidget(strip);
        const auto shown = [this, strip] { strip->setVisible(m_model.talk()); };
        connect(&m_model, &AskModel::talkChanged, strip, shown);
        shown();
    }
    m_layout->addWidget(m_contextRow = contextRow());
    m_layout->addWidget(questionRow());
    m_problem = label(QString(), 10, kOrange, this);
    m_layout->addWidget(m_problem);
    m_layout->addWidget(m_codeBox = codeBox());
    m_layout->addWidget(phaseRow());
    m_layout->addWidget(m_answerArea = qobject_cast<QScrollArea*>(answerArea()), 1);
    m_footer = label(QString(), 10, ink(0.35), this);
    m_layout->addWidget(m_footer);
    m_layout->addStretch(0);

    connect(&m_model, &AskModel::changed, this, &AskView::sync);
    connect(&m_model, &AskModel::answerChanged, this, &AskView::buildAnswer);
    connect(&m_model, &AskModel::talkChanged, this, &AskView::buildAnswer);
    connect(&m_model, &AskModel::showTextChanged, this, &AskView::buildAnswer);
    connect(&m_model, &AskModel::proposalChanged, this, &AskView::buildAnswer);
    Dictation& d = dictation();
    connect(&d, &Dictation::listeningChanged, this, &AskView::sync);
    connect(&d, &Dictation::problemChanged, this, &AskView::sync);
    buildAnswer();
    sync();
}

AskView::~AskView() = default;

Dictation& AskView::dictation() const
{
    return m_services.dictation ? *m_services.dictation : Dictation::shared();
}

QLabel* AskView::answerLabel() const
{
    auto* gate = qobject_cast<VeilGate*>(m_gate.data());
    return gate ? qobject_cast<QLabel*>(gate->content()) : nullptr;
}

QWidget* AskView::header()
{
    auto* row = new QWidget(this);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(6);
    m_symbol = new QLabel(row);
    m_title = new QLabel(row);
    m_title->setFont(Font::ui(12, Font::Weight::semibold));
    m_title->setStyleSheet(ink(0.8));
    h->addWidget(m_symbol);
    h->addWidget(m_title);
    h->addStretch(1);
    auto* locales = new QButtonGroup(row);
    const QString segment = QStringLiteral(
        "QToolButton { color: rgba(255,255,255,204); background: rgba(255,255,255,20);"
        " border: none; font-size: 11px; padding: 1px 4px; }"
        " QToolButton:checked { background: rgba(255,255,255,64); }");
    for (QToolButton** b : {&m_fr, &m_en}) {
        *b = new QToolButton(row);
        (*b)->setCheckable(true);
        (*b)->setFixedWidth(38);
        (*b)->setStyleSheet(segment);
        locales->addButton(*b);
        h->addWidget(*b, 0);
    }
    h->setSpacing(0);
    m_fr->setText(QStringLiteral("FR"));
    m_en->setText(QStringLiteral("EN"));
    connect(m_fr, &QToolButton::clicked, this, [this] { m_model.setVoiceLocale("fr-FR"); });
    connect(m_en, &QToolButton::clicked, this, [this] { m_model.setVoiceLocale("en-US"); });
    auto* close = new QToolButton(row);
    close->setIcon(QIcon(symbol(QStringLiteral("xmark"), QColor(255, 255, 255, 204), 12)));
    close->setAutoRaise(true);
    close->setStyleSheet(QStringLiteral("QToolButton { border: none; margin-left: 6px; }"));
    connect(close, &QToolButton::clicked, this, [this] {
        if (m_services.close)
            m_services.close();
    });
    h->addWidget(close);
    return row;
}

QWidget* AskView::contextRow()
{
    auto* row = new QWidget(this);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(6);
    m_useContext = new QCheckBox(row);
    m_useContext->setFont(Font::ui(11, Font::Weight::regular));
    m_useContext->setStyleSheet(ink(0.7));
    connect(m_useContext, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_syncing)
            m_model.setUseContext(on);
    });
    m_draft = new QPushButton(QStringLiteral("Draft a reply to it"), row);
    m_draft->setFont(Font::ui(11, Font::Weight::regular));
    m_draft->setFlat(true);
    m_draft->setStyleSheet(ink(0.7));
    connect(m_draft, &QPushButton::clicked, this, [this] {
        const AskLinks::DraftReply& open = AskLinks::draftReply();
        if (open && m_model.context())
            open(*m_model.context(), m_model.target());
    });
    h->addWidget(m_useContext);
    h->addStretch(1);
    h->addWidget(m_draft);
    return row;
}

QWidget* AskView::questionRow()
{
    auto* row = new QWidget(this);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(6);
    m_question = new QPlainTextEdit(row);
    m_question->setFont(Font::ui(14, Font::Weight::regular));
    m_question->setFrameShape(QFrame::NoFrame);
    m_question->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_question->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_question->setStyleSheet(
        QStringLiteral("QPlainTextEdit { background: transparent; color: white; }"));
    m_question->document()->setDocumentMargin(2);
    m_question->installEventFilter(this);
    connect(m_question, &QPlainTextEdit::textChanged, this, [this] {
        fitQuestion();
        if (!m_syncing)
            m_model.setQuestion(m_question->toPlainText());
    });
    m_mic = new QToolButton(row);
    m_mic->setAutoRaise(true);
    m_mic->setToolTip(QStringLiteral("Dictate (tap again to stop)"));
    m_mic->setStyleSheet(QStringLiteral("QToolButton { border: none; }"));
    connect(m_mic, &QToolButton::clicked, this, &AskView::dictate);
    h->addWidget(m_question, 1, Qt::AlignBottom);
    h->addWidget(m_mic, 0, Qt::AlignBottom);
    fitQuestion();
    return row;
}

QWidget* AskView::codeBox()
{
    auto* box = new QWidget(this);
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(6);
    v->addWidget(label(kCodeIntro, 11, ink(0.75), box));
    m_waiting = label(QString(), 12, ink(0.9), box);
    m_waiting->setMaximumHeight(QFontMetrics(m_waiting->font()).lineSpacing() * 2 + 2);
    v->addWidget(m_waiting);
    auto* row = new QWidget(box);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(8);
    m_code = new QLineEdit(row);
    m_code->setPlaceholderText(QStringLiteral("Six-digit code"));
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(14);
    m_code->setFont(mono);
    m_code->setFixedWidth(140);
    connect(m_code, &QLineEdit::textEdited, this,
            [this](const QString& code) { m_model.setCode(code); });
    connect(m_code, &QLineEdit::returnPressed, this, [this] { m_model.confirmCode(); });
    m_confirm = new QPushButton(row);
    connect(m_confirm, &QPushButton::clicked, this, [this] { m_model.confirmCode(); });
    h->addWidget(m_code);
    h->addWidget(m_confirm);
    h->addStretch(1);
    v->addWidget(row);
    m_codeError = label(QString(), 11, kOrange, box);
    v->addWidget(m_codeError);
    return box;
}

QWidget* AskView::phaseRow()
{
    auto* box = new QWidget(this);
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    m_asking = new QWidget(box);
    auto* h = new QHBoxLayout(m_asking);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(6);
    auto* spinner = new QProgressBar(m_asking);
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedSize(28, 6);
    h->addWidget(spinner);
    h->addWidget(label(QStringLiteral("Asking…"), 11, kSecondary, m_asking));
    h->addStretch(1);
    m_failed = label(QString(), 11, kOrange, box);
    v->addWidget(m_asking);
    v->addWidget(m_failed);
    return box;
}

QWidget* AskView::answerArea()
{
    auto* area = new QScrollArea(this);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    area->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    auto* inner = new QWidget(area);
    inner->setAttribute(Qt::WA_TranslucentBackground);
    inner->setStyleSheet(QStringLiteral("background: transparent;"));
    m_answerLayout = new QVBoxLayout(inner);
    m_answerLayout->setContentsMargins(0, 0, 4, 0);
    m_answerLayout->setSpacing(10);
    m_cut = label(QStringLiteral("The answer was cut short."), 10, kSecondary, inner);
    m_ignored = label(QStringLiteral("The assistant on the server didn't read the selected text "
                                     "(it needs updating)."),
                      10, kSecondary, inner);
    m_answerLayout->addWidget(m_cut);
    m_answerLayout->addWidget(m_ignored);
    m_answerLayout->addStretch(1);
    area->setWidget(inner);
    area->viewport()->setAutoFillBackground(false);
    return area;
}

// The answer and the proposal card are made again when they change.
void AskView::buildAnswer()
{
    for (QWidget* old : {m_gate.data(), m_card.data()}) {
        if (old) {
            old->hide();
            old->deleteLater();
        }
    }
    QWidget* inner = m_answerArea->widget();
    const bool textShown = !m_model.talk() || m_model.showText();
    if (!m_model.answer().isEmpty() && textShown) {
        const QString html = AskMarkdown::html(m_model.answer());
        const auto factory = [html]() -> QWidget* {
            auto* answer = new QLabel(html);
            answer->setTextFormat(Qt::RichText);
            answer->setFont(Font::ui(13, Font::Weight::regular));
            answer->setStyleSheet(QStringLiteral("color: white;"));
            answer->setWordWrap(true);
            answer->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            // selectable, and no link in it leads anywhere
            answer->setOpenExternalLinks(false);
            answer->setTextInteractionFlags(Qt::TextSelectableByMouse |
                                            Qt::TextSelectableByKeyboard);
            return answer;
        };
        VeilGate* gate = m_services.veil ? new VeilGate(*m_services.veil, factory, inner)
                                         : new VeilGate(factory, inner);
        m_gate = gate;
        m_answerLayout->insertWidget(0, gate);
    }
    if (ProposalModel* proposal = m_model.proposal()) {
        m_card = new ProposalCardView(*proposal, inner);
        m_answerLayout->insertWidget(m_answerLayout->count() - 1, m_card);
    }
    sync();
}

void AskView::sync()
{
    using Kind = AskModel::Phase::Kind;
    m_syncing = true;
    const bool talk = m_model.talk();
    const bool capture = m_model.mode() == AskModel::Mode::capture;
    const QString symbolName = talk      ? QStringLiteral("waveform")
                               : capture ? QStringLiteral("square.and.pencil")
                                         : QStringLiteral("sparkle.magnifyingglass");
    m_symbol->setPixmap(symbol(symbolName, QColor(255, 255, 255, 204), 14));
    m_title->setText(talk      ? QStringLiteral("Talk to TOVO")
                     : capture ? QStringLiteral("Capture into TOVO")
                               : QStringLiteral("Ask TOVO"));
    m_fr->setChecked(m_model.voiceLocale() == QLatin1String("fr-FR"));
    m_en->setChecked(m_model.voiceLocale() == QLatin1String("en-US"));

    const std::optional<QString>& context = m_model.context();
    m_contextRow->setVisible(context.has_value());
    if (context) {
        m_useContext->setText(
            QStringLiteral("Selected text · %1 characters").arg(AskRules::length(*context)));
        m_useContext->setChecked(m_model.useContext());
    }
    m_draft->setVisible(m_model.target().has_value());

    syncQuestion();
    m_question->setPlaceholderText(talk      ? QStringLiteral("Or type, and press Return…")
                                   : capture ? QStringLiteral("e.g. Paid Fauxbat Concrete 1,200 "
                                                              "for PLT-04 today")
                                             : QStringLiteral("Ask about the business…"));
    Dictation& d = dictation();
    m_mic->setVisible(!talk);
    m_mic->setIcon(QIcon(d.listening()
                             ? symbol(QStringLiteral("mic.fill"), QColor(255, 69, 58), 14)
                             : symbol(QStringLiteral("mic"), QColor(255, 255, 255, 178), 14)));
    m_problem->setVisible(d.problem().has_value());
    m_problem->setText(d.problem().value_or(QString()));

    const bool needCode = m_model.needCode();
    m_codeBox->setVisible(needCode);
    const std::optional<QString>& waiting = m_model.waiting();
    m_waiting->setVisible(waiting.has_value());
    m_waiting->setText(QStringLiteral("“%1”").arg(waiting.value_or(QString())));
    if (m_code->text() != m_model.code())
        m_code->setText(m_model.code());
    m_confirm->setText(m_model.codeBusy() ? QStringLiteral("Checking…")
                                          : QStringLiteral("Confirm and ask"));
    m_confirm->setEnabled(!m_model.codeBusy() && digits(m_model.code()) == 6);
    m_codeError->setVisible(m_model.codeError().has_value());
    m_codeError->setText(m_model.codeError().value_or(QString()));
    if (needCode != m_wasNeedingCode) {
        m_wasNeedingCode = needCode;
        (needCode ? static_cast<QWidget*>(m_code) : m_question)->setFocus();
    }

    const AskModel::Phase& phase = m_model.phase();
    m_asking->setVisible(phase.kind == Kind::asking && !talk);
    m_failed->setVisible(phase.kind == Kind::failed);
    m_failed->setText(phase.text);

    const bool answerShown = phase.kind == Kind::answered && (!talk || m_model.showText());
    m_answerArea->setVisible(answerShown || m_model.proposal());
    m_cut->setVisible(m_model.cut());
    m_ignored->setVisible(m_model.contextIgnored());
    m_footer->setText(talk ? QStringLiteral("Nothing is written by voice — only by your tap.")
                           : QStringLiteral("Nothing is written without your tap."));
    m_syncing = false;
}

void AskView::syncQuestion()
{
    if (m_question->toPlainText() == m_model.question())
        return;
    m_question->setPlainText(m_model.question());
    m_question->moveCursor(QTextCursor::End);
}

// One to four lines, growing with the text.
void AskView::fitQuestion()
{
    const int lines = std::clamp(m_question->document()->lineCount(), 1, 4);
    const int line = QFontMetrics(m_question->font()).lineSpacing();
    m_question->setFixedHeight(lines * line + 8);
}

void AskView::dictate()
{
    QPointer<AskModel> model(&m_model);
    dictation().toggle(m_model.voiceLocale(), [model](const QString& text) {
        if (model)
            model->setQuestion(text);
    });
}

bool AskView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_question && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        if (enter && mods == Qt::NoModifier) {
            m_model.send();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void AskView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    p.fillPath(card, Qt::black);
    p.setPen(QPen(QColor(255, 255, 255, 31), 1));
    p.drawPath(card);
}

void AskView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    (m_model.needCode() ? static_cast<QWidget*>(m_code) : m_question)->setFocus();
}
