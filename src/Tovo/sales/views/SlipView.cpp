#include "Tovo/sales/views/SlipView.h"

#include "Tovo/sales/SlipModel.h"
#include "platform/modules/SlipReader.h"
#include "platform/modules/TextRecognition.h"
#include "privacy/VeilCenter.h"
#include "privacy/views/VeilGate.h"
#include "ui/DefaultButton.h"
#include "ui/Font.h"
#include "ui/Symbols.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kPadding = 16; // pt on every edge
constexpr int kGap = 14;     // pt between the picture and the column
constexpr int kPreviewWidth = 260;
constexpr QSize kLeast(620, 440); // pt
constexpr double kBody = 13;
constexpr double kCaption = 11;
constexpr double kCaption2 = 10;
const QColor kOrange(255, 159, 10);
const QColor kGreen(52, 199, 89);
const QString kSecondary = QStringLiteral("color: palette(mid);");
const QString kTertiary = QStringLiteral("color: palette(midlight);");

QString colored(const QColor& color)
{
    return QStringLiteral("color: %1;").arg(color.name());
}

QLabel* label(double px, const QString& style = {}, bool wrap = false)
{
    auto* l = new QLabel;
    l->setFont(Font::ui(px, Font::Weight::regular));
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(wrap);
    if (!style.isEmpty())
        l->setStyleSheet(style);
    return l;
}

// A title and its value or field in one row: a value sits at the trailing
// edge, a field takes the rest of the row.
QWidget* titled(const QString& title, QWidget* value, bool field)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    QLabel* name = label(kBody);
    name->setText(title);
    layout->addWidget(name);
    if (!field)
        layout->addStretch(1);
    layout->addWidget(value, field ? 1 : 0);
    return row;
}

// The picture fitted inside the widget with its proportions; scaled again
// only when the widget's size changes.
class SlipPicture final : public QWidget
{
public:
    explicit SlipPicture(const QImage& image)
        : m_image(image)
    {
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (m_image.isNull())
            return;
        const qreal dpr = devicePixelRatioF();
        const QSize target = (QSizeF(size()) * dpr).toSize();
        if (m_scaled.isNull() || m_scaledFor != target) {
            m_scaled = QPixmap::fromImage(
                m_image.scaled(target, Qt::KeepAspectRatio, Qt::SmoothTransformation));
            m_scaled.setDevicePixelRatio(dpr);
            m_scaledFor = target;
        }
        const QSizeF shown = QSizeF(m_scaled.size()) / dpr;
        const QPointF at((width() - shown.width()) / 2, (height() - shown.height()) / 2);
        QPainter(this).drawPixmap(at, m_scaled);
    }

private:
    QImage m_image;
    QPixmap m_scaled;
    QSize m_scaledFor;
};

// The grey stand-in of a file that cannot be drawn.
class NoPicture final : public QWidget
{
protected:
    void paintEvent(QPaintEvent*) override
    {
        QColor grey = palette().color(QPalette::Mid);
        grey.setAlphaF(0.1f);
        QPainter(this).fillRect(rect(), grey);
    }
};

// One proposed sale: its mark, who and what, the money line and the warnings.
class CandidateButton final : public QAbstractButton
{
public:
    CandidateButton(const SlipCandidate& candidate, bool picked)
    {
        setCursor(Qt::PointingHandCursor);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 2, 0, 2);
        row->setSpacing(6);
        auto* mark = new QLabel;
        mark->setPixmap(Symbols::pixmap(picked ? QStringLiteral("largecircle.fill.circle")
                                               : QStringLiteral("circle"),
                                        14, palette().color(QPalette::WindowText)));
        mark->setAlignment(Qt::AlignTop);
        row->addWidget(mark, 0, Qt::AlignTop);
        auto* column = new QVBoxLayout;
        column->setSpacing(2);
        QString title = candidate.client + QStringLiteral(" · ") + candidate.unit;
        if (candidate.project)
            title += QStringLiteral(" · ") + *candidate.project;
        QLabel* who = label(kBody, {}, true);
        who->setText(title);
        column->addWidget(who);
        QLabel* money = label(kCaption, kSecondary, true);
        money->setText(candidate.line);
        column->addWidget(money);
        for (const QString& warning : candidate.warnings) {
            QLabel* line = label(kCaption2, colored(kOrange), true);
            line->setText(warning);
            column->addWidget(line);
        }
        row->addLayout(column, 1);
        // the click belongs to the button, whichever label it lands on
        for (QLabel* l : findChildren<QLabel*>())
            l->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {} // plain: the labels are the button
};

// Cents, half to even, then the whole part grouped in the locale.
std::optional<QString> localised(const Decimal& amount, const QLocale& locale)
{
    Decimal cents = amount;
    cents.exponent += 2;
    const QString digits = cents.roundedHalfEven().text();
    bool ok = false;
    const qlonglong all = digits.toLongLong(&ok);
    if (!ok || all < 0)
        return std::nullopt;
    QString out = locale.toString(all / 100);
    QString fraction = QString::asprintf("%02lld", all % 100);
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    if (!fraction.isEmpty()) {
        out += locale.decimalPoint();
        for (const QChar digit : fraction)
            out += locale.toString(digit.digitValue());
    }
    return out;
}

} // namespace

QString SlipView::amountLine(const SlipRead& slip, const QLocale& locale)
{
    if (!slip.amount)
        return QStringLiteral("— (no currency read)");
    const QString number = localised(*slip.amount, locale).value_or(slip.amount->text());
    return slip.currency.value_or(QString()) + u' ' + number;
}

SlipView::SlipView(SlipModel& model, QWidget* parent)
    : SlipView(model, Services{}, parent)
{}

SlipView::SlipView(SlipModel& model, Services services, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_veil(services.veil ? services.veil : &VeilCenter::shared())
{
    setMinimumSize(kLeast);
    auto* root = new QHBoxLayout(this);
    root->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    root->setSpacing(kGap);
    root->setAlignment(Qt::AlignTop);

    auto* previewArea = new QWidget;
    previewArea->setFixedWidth(kPreviewWidth);
    previewArea->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    m_previewBox = new QVBoxLayout(previewArea);
    m_previewBox->setContentsMargins(0, 0, 0, 0);
    root->addWidget(previewArea);

    auto* column = new QVBoxLayout;
    column->setSpacing(10);
    root->addLayout(column, 1);

    m_reading = new QWidget;
    auto* readingRow = new QHBoxLayout(m_reading);
    readingRow->setContentsMargins(0, 0, 0, 0);
    auto* spinner = new QProgressBar;
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedSize(28, 6);
    readingRow->addWidget(spinner);
    QLabel* reading = label(kBody, kSecondary);
    reading->setText(QStringLiteral("Reading on this computer…"));
    readingRow->addWidget(reading);
    readingRow->addStretch(1);
    column->addWidget(m_reading);

    m_fieldsGate = new VeilGate(*m_veil, [this] { return buildFields(); });
    column->addWidget(m_fieldsGate);

    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    column->addWidget(divider);

    QLabel* which = label(kCaption, kSecondary);
    which->setText(QStringLiteral("Which sale? (Ombry never picks it for you)"));
    column->addWidget(which);
    m_candidates = new QVBoxLayout;
    m_candidates->setSpacing(4);
    column->addLayout(m_candidates);
    m_note = label(kCaption, kSecondary, true);
    column->addWidget(m_note);

    m_fileIt = new QCheckBox(QStringLiteral("File the slip in the Vaulton"));
    m_fileIt->setFont(Font::ui(kBody, Font::Weight::regular));
    connect(m_fileIt, &QCheckBox::toggled, this, [this](bool on) { m_model.setFileIt(on); });
    column->addWidget(m_fileIt);
    column->addStretch(1);

    m_outcomeRow = new QWidget;
    auto* outcome = new QHBoxLayout(m_outcomeRow);
    outcome->setContentsMargins(0, 0, 0, 0);
    outcome->setSpacing(6);
    m_outcomeIcon = new QLabel;
    m_outcomeIcon->setPixmap(Symbols::pixmap(QStringLiteral("checkmark.circle.fill"), 14, kGreen));
    outcome->addWidget(m_outcomeIcon, 0, Qt::AlignTop);
    m_outcome = label(kBody, {}, true);
    outcome->addWidget(m_outcome, 1);
    column->addWidget(m_outcomeRow);

    auto* holdRow = new QHBoxLayout;
    holdRow->addStretch(1);
    m_hold = new QPushButton;
    holdRow->addWidget(m_hold);
    column->addLayout(holdRow);
    DefaultButton::set(m_hold, this);
    connect(m_hold, &QPushButton::clicked, this, [this] { m_model.hold(); });

    QLabel* typed = label(kCaption2, kTertiary, true);
    typed->setText(QStringLiteral("The amount is typed in TOVO, not here: TOVO's form records it "
                                  "and chooses the schedule lines."));
    column->addWidget(typed);

    connect(&m_model, &SlipModel::started, this, &SlipView::loadPreview);
    connect(&m_model, &SlipModel::candidatesChanged, this, &SlipView::rebuildCandidates);
    connect(&m_model, &SlipModel::pickedChanged, this, &SlipView::rebuildCandidates);
    connect(&m_model, &SlipModel::changed, this, &SlipView::sync);
    // the gates build their content again when the veil lifts: it is filled after them
    connect(m_veil, &VeilCenter::reasonsChanged, this, &SlipView::sync, Qt::QueuedConnection);
    loadPreview();
    rebuildCandidates();
    sync();
}

SlipView::~SlipView() = default;

VeilGate* SlipView::previewGate() const
{
    return m_previewGate;
}

QLabel* SlipView::amountValue() const
{
    return m_amount;
}

QLabel* SlipView::poundsNote() const
{
    return m_pounds;
}

QLineEdit* SlipView::dateField() const
{
    return m_date;
}

QLabel* SlipView::dateHint() const
{
    return m_dateHint;
}

QLineEdit* SlipView::referenceField() const
{
    return m_reference;
}

QLabel* SlipView::payerValue() const
{
    return m_payer;
}

QWidget* SlipView::buildFields()
{
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    m_amount = label(kBody);
    column->addWidget(titled(QStringLiteral("Amount on the slip"), m_amount, false));
    m_pounds = label(kCaption, colored(kOrange), true);
    m_pounds->setText(QStringLiteral("Lebanese pounds: TOVO converts nothing (rule 1)."));
    column->addWidget(m_pounds);

    m_date = new QLineEdit;
    m_date->setPlaceholderText(QStringLiteral("YYYY-MM-DD"));
    connect(m_date, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_model.setDate(text); });
    column->addWidget(titled(QStringLiteral("Date"), m_date, true));
    m_dateHint = label(kCaption, kSecondary, true);
    m_dateHint->setText(QStringLiteral("The slip's date can't be read for sure — type it."));
    column->addWidget(m_dateHint);

    m_reference = new QLineEdit;
    m_reference->setPlaceholderText(QStringLiteral("Bank reference"));
    connect(m_reference, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_model.setReference(text); });
    column->addWidget(titled(QStringLiteral("Reference"), m_reference, true));

    m_payer = label(kBody);
    m_payerRow = titled(QStringLiteral("From"), m_payer, false);
    column->addWidget(m_payerRow);
    syncFields();
    return box;
}

void SlipView::loadPreview()
{
    m_preview = {};
    if (const std::optional<QUrl>& url = m_model.url()) {
        const QString path = url->toLocalFile();
        // a PDF's first page when the file is no picture
        std::optional<QImage> image = TextRecognition::imageFile(path);
        if (!image)
            image = SlipReader::image(path);
        if (image)
            m_preview = *image;
    }
    while (QLayoutItem* item = m_previewBox->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    QWidget* shown = nullptr;
    if (m_preview.isNull()) {
        shown = new NoPicture;
    } else {
        const QImage picture = m_preview;
        shown = m_previewGate =
            new VeilGate(*m_veil, [picture] { return new SlipPicture(picture); });
    }
    m_previewBox->addWidget(shown);
    // in a shown window the layout would show it only on the next turn
    shown->show();
}

void SlipView::rebuildCandidates()
{
    while (QLayoutItem* item = m_candidates->takeAt(0)) {
        // later: the click being delivered may be one of these
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    for (const SlipCandidate& candidate : m_model.candidates()) {
        const bool picked = m_model.picked() == candidate.id;
        auto* button = new CandidateButton(candidate, picked);
        const QString id = candidate.id;
        // a second click on the picked sale clears the choice
        connect(button, &QAbstractButton::clicked, this, [this, id] {
            m_model.setPicked(m_model.picked() == id ? std::nullopt : std::optional(id));
        });
        m_candidates->addWidget(button);
        button->show();
    }
}

QList<QAbstractButton*> SlipView::candidateButtons() const
{
    QList<QAbstractButton*> out;
    for (int i = 0; i < m_candidates->count(); ++i)
        if (auto* button = qobject_cast<QAbstractButton*>(m_candidates->itemAt(i)->widget()))
            out.append(button);
    return out;
}

void SlipView::syncFields()
{
    if (!m_amount)
        return; // behind the veil
    const SlipRead& slip = m_model.slip();
    m_amount->setText(amountLine(slip));
    m_pounds->setVisible(slip.currency == QLatin1String("LBP"));
    if (m_date->text() != m_model.date())
        m_date->setText(m_model.date());
    m_dateHint->setVisible(!slip.date && m_model.phase().kind != SlipModel::Phase::Kind::reading);
    if (m_reference->text() != m_model.reference())
        m_reference->setText(m_model.reference());
    m_payer->setText(slip.payer.value_or(QString()));
    m_payerRow->setVisible(slip.payer.has_value());
}

void SlipView::sync()
{
    using Kind = SlipModel::Phase::Kind;
    const SlipModel::Phase& phase = m_model.phase();
    m_reading->setVisible(phase.kind == Kind::reading);
    syncFields();
    m_note->setText(m_model.candidatesNote().value_or(QString()));
    m_note->setVisible(m_model.candidatesNote().has_value());
    if (m_fileIt->isChecked() != m_model.fileIt())
        m_fileIt->setChecked(m_model.fileIt());

    const bool held = phase.kind == Kind::held;
    m_outcomeRow->setVisible(held || phase.kind == Kind::failed);
    m_outcomeIcon->setVisible(held);
    m_outcome->setText(phase.text);
    m_outcome->setStyleSheet(colored(held ? kGreen : kOrange));

    const bool busy = phase.kind == Kind::reading || phase.kind == Kind::holding;
    m_hold->setText(phase.kind == Kind::holding ? QStringLiteral("Setting aside…")
                                                : QStringLiteral("Hold and open in TOVO"));
    m_hold->setEnabled(!busy && SlipModel::fullDate(m_model.date()));
}
