#include "Desk/clip/ClipSheet.h"

#include "Desk/clip/ClipVeil.h"
#include "Desk/clip/MoneyWords.h"
#include "history/ClipboardModel.h"
#include "ui/DefaultButton.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kInset = 16;   // pt on every side of the sheet
constexpr int kSpacing = 10; // pt between its parts
constexpr int kRowGap = 2;
constexpr int kRowInsetV = 4;
constexpr int kRowInsetH = 6;
constexpr int kRowSpacing = 8; // pt between a row's text and its time
constexpr int kMinGap = 4;
constexpr double kRowCorner = 5;
constexpr double kChipCorner = 6;
constexpr int kChipInset = 8;
constexpr int kChipLabelWidth = 40;

QFont sized(int px, bool bold = false)
{
    QFont font = QApplication::font();
    font.setPixelSize(px);
    font.setBold(bold);
    return font;
}

QFont headline()
{
    return sized(13, true);
}

QFont callout()
{
    return sized(12);
}

QFont caption(bool bold = false)
{
    return sized(10, bold);
}

QColor secondary(const QWidget* w)
{
    return w->palette().color(QPalette::PlaceholderText);
}

QColor tertiary(const QWidget* w)
{
    QColor c = secondary(w);
    c.setAlphaF(c.alphaF() * 0.7f);
    return c;
}

QLabel* label(const QString& text, const QFont& font, QWidget* parent, bool dim)
{
    auto* l = new QLabel(text, parent);
    l->setFont(font);
    l->setWordWrap(true);
    if (dim) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, secondary(parent));
        l->setPalette(p);
    }
    return l;
}

// The history's rounded box of chips, filled with the secondary colour at 8 %.
class ChipsBox final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor fill = secondary(this);
        fill.setAlphaF(0.08f);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(rect()), kChipCorner, kChipCorner);
    }
};

} // namespace

// ---- ClipRow

ClipRow::ClipRow(const ClipItem& item, bool selected, QWidget* parent)
    : QWidget(parent)
    , m_id(item.id)
    , m_shown(QString(item.text).replace(u'\n', QStringLiteral(" ⏎ ")))
    , m_time(QLocale::system().toString(item.at.toLocalTime().time(), QLocale::ShortFormat))
    , m_selected(selected)
{
    setFont(callout());
    setToolTip(item.app.isEmpty()
                   ? QStringLiteral("Tap to copy again")
                   : QStringLiteral("From ") + item.app + QStringLiteral(" · tap to copy again"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

int ClipRow::textWidth(int width) const
{
    const int timeWidth = QFontMetrics(caption()).horizontalAdvance(m_time);
    return std::max(1, width - 2 * kRowInsetH - timeWidth - std::max(kRowSpacing, kMinGap));
}

QStringList ClipRow::lines(int width) const
{
    const int w = textWidth(width);
    QTextLayout layout(m_shown, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList out;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(w);
        if (out.size() == maxLines - 1) {
            // the last line takes the rest, elided
            const QString rest = m_shown.mid(line.textStart());
            out << QFontMetrics(font()).elidedText(rest.simplified(), Qt::ElideRight, w);
            break;
        }
        out << m_shown.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return out;
}

int ClipRow::heightForWidth(int width) const
{
    const int n = std::max<qsizetype>(1, lines(width).size());
    return 2 * kRowInsetV + n * QFontMetrics(font()).height();
}

QSize ClipRow::sizeHint() const
{
    const int w = width() > 0 ? width() : 360;
    return {w, heightForWidth(w)};
}

void ClipRow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_selected) {
        QColor fill = palette().color(QPalette::Highlight);
        fill.setAlphaF(0.15f);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(rect()), kRowCorner, kRowCorner);
    }
    const QFontMetrics fm(font());
    p.setPen(palette().color(QPalette::WindowText));
    p.setFont(font());
    int y = kRowInsetV;
    for (const QString& line : lines(width())) {
        p.drawText(QRect(kRowInsetH, y, textWidth(width()), fm.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, line);
        y += fm.height();
    }
    p.setFont(caption());
    p.setPen(tertiary(this));
    p.drawText(QRect(0, kRowInsetV, width() - kRowInsetH, fm.height()),
               Qt::AlignRight | Qt::AlignVCenter, m_time);
}

void ClipRow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit tapped(m_id);
}

// ---- ClipSheet

ClipSheet::ClipSheet(Services services, QWidget* parent)
    : QWidget(parent)
    , m_s(services)
{
    setMinimumSize(360, 320);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(kInset, kInset, kInset, kInset);
    root->setSpacing(kSpacing);
    buildOff();
    m_veiled = label(QStringLiteral("Hidden while the veil is on"), callout(), this, true);
    buildList();
    root->addWidget(m_off);
    root->addWidget(m_veiled, 0, Qt::AlignTop | Qt::AlignLeft);
    root->addWidget(m_list, 1);
    root->addStretch(0);

    connect(&model(), &ClipboardModel::itemsChanged, this, [this] { refresh(); });
    connect(&model(), &ClipboardModel::onChanged, this, [this] { refresh(); });
    veil().onChange(this, [this] { refresh(); });
    refresh();
}

void ClipSheet::buildOff()
{
    m_off = new QWidget(this);
    auto* column = new QVBoxLayout(m_off);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kSpacing);
    column->addWidget(label(QStringLiteral("Clipboard history"), headline(), m_off, false));
    // the other system asks the user before an app reads the clipboard; this one never does
    column->addWidget(label(QStringLiteral("The texts you copy today, 50 at most, in memory only "
                                           "— never on disk. Passwords and anything marked "
                                           "private are skipped."),
                            callout(), m_off, true));
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    m_enable = new QPushButton(QStringLiteral("Keep a clipboard history"), m_off);
    m_enable->setDefault(true);
    DefaultButton::set(m_enable, this);
    connect(m_enable, &QPushButton::clicked, this, [this] { model().enable(); });
    row->addWidget(m_enable);
    column->addLayout(row);
    column->addStretch(1);
}

void ClipSheet::buildList()
{
    m_list = new QWidget(this);
    auto* column = new QVBoxLayout(m_list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kSpacing);

    m_search = new QLineEdit(m_list);
    m_search->setPlaceholderText(QStringLiteral("Search"));
    m_search->setClearButtonEnabled(true);
    connect(m_search, &QLineEdit::textChanged, this, [this] { fillRows(); });
    column->addWidget(m_search);

    m_empty = label(QString(), callout(), m_list, true);
    column->addWidget(m_empty);

    m_scroll = new QScrollArea(m_list);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* holder = new QWidget(m_scroll);
    m_rows = new QVBoxLayout(holder);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(kRowGap);
    m_rows->addStretch(1);
    m_scroll->setWidget(holder);
    column->addWidget(m_scroll, 1);

    m_chips = new ChipsBox(m_list);
    auto* chips = new QVBoxLayout(m_chips);
    chips->setContentsMargins(kChipInset, kChipInset, kChipInset, kChipInset);
    column->addWidget(m_chips);

    auto* footer = new QHBoxLayout;
    m_copiedLine = label(QString(), caption(), m_list, true);
    m_copiedLine->setWordWrap(false);
    footer->addWidget(m_copiedLine);
    footer->addStretch(1);
    m_turnOff = new QPushButton(QStringLiteral("Turn off"), m_list);
    m_clear = new QPushButton(QStringLiteral("Clear"), m_list);
    for (QPushButton* b : {m_turnOff, m_clear}) {
        b->setFont(callout());
        b->setAutoDefault(false);
        footer->addWidget(b);
    }
    connect(m_turnOff, &QPushButton::clicked, this, [this] {
        m_selected.reset();
        model().disable();
    });
    connect(m_clear, &QPushButton::clicked, this, [this] {
        m_selected.reset();
        model().setItems({});
        fillChips();
    });
    column->addLayout(footer);
}

QString ClipSheet::query() const
{
    return m_search->text();
}

std::vector<ClipRow*> ClipSheet::rows() const
{
    std::vector<ClipRow*> out;
    for (int i = 0; i < m_rows->count(); ++i)
        if (auto* row = qobject_cast<ClipRow*>(m_rows->itemAt(i)->widget()))
            out.push_back(row);
    return out;
}

void ClipSheet::refresh()
{
    const bool on = model().on();
    const bool veiled = veil().isUp();
    m_off->setVisible(!on);
    m_veiled->setVisible(on && veiled);
    m_list->setVisible(on && !veiled);
    if (on && !veiled) {
        fillRows();
        fillChips();
    }
}

void ClipSheet::fillRows()
{
    for (ClipRow* row : rows()) {
        m_rows->removeWidget(row);
        row->hide();
        row->deleteLater();
    }
    const std::vector<ClipItem>& items = model().items();
    const QString query = m_search->text().normalized(QString::NormalizationForm_C);
    int shown = 0;
    for (const ClipItem& item : items) {
        if (!query.isEmpty() && !item.text.normalized(QString::NormalizationForm_C)
                                     .contains(query, Qt::CaseInsensitive))
            continue;
        auto* row = new ClipRow(item, m_selected == item.id, m_rows->parentWidget());
        connect(row, &ClipRow::tapped, this, &ClipSheet::tap);
        m_rows->insertWidget(shown++, row);
    }
    m_empty->setText(items.empty() ? QStringLiteral("Copy some text: it appears here (today only, "
                                                    "in memory, 50 at most).")
                                   : QStringLiteral("Nothing matches"));
    m_empty->setVisible(shown == 0);
}

void ClipSheet::fillChips()
{
    if (m_chipsContent) {
        m_chipsContent->hide();
        m_chipsContent->deleteLater();
        m_chipsContent = nullptr;
    }
    const std::vector<ClipItem>& items = model().items();
    // the whole history: a selected text hidden by the search keeps its chips
    const auto item = std::find_if(items.begin(), items.end(),
                                   [&](const ClipItem& i) { return m_selected == i.id; });
    const std::vector<MoneyChip> chips = item != items.end() && words().available()
                                             ? words().chips(item->text)
                                             : std::vector<MoneyChip>{};
    m_chips->setVisible(!chips.empty());
    if (chips.empty())
        return;
    m_chipsContent = new QWidget(m_chips);
    auto* column = new QVBoxLayout(m_chipsContent);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(label(QStringLiteral("In words · ") + chips.front().input, caption(),
                            m_chipsContent, true));
    for (const MoneyChip& chip : chips) {
        auto* row = new QHBoxLayout;
        row->setSpacing(kMinGap);
        QLabel* name = label(chip.label, caption(true), m_chipsContent, false);
        name->setFixedWidth(kChipLabelWidth);
        name->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        QLabel* output = label(chip.output, callout(), m_chipsContent, false);
        output->setTextInteractionFlags(Qt::TextSelectableByMouse);
        auto* copy = new QPushButton(QStringLiteral("Copy"), m_chipsContent);
        copy->setFont(caption());
        copy->setAutoDefault(false);
        connect(copy, &QPushButton::clicked, this, [this, text = chip.output] {
            model().copy(text);
            setCopied(QStringLiteral("Copied in words"));
        });
        row->addWidget(name, 0, Qt::AlignTop);
        row->addWidget(output, 1, Qt::AlignTop);
        row->addWidget(copy, 0, Qt::AlignTop);
        column->addLayout(row);
    }
    m_chips->layout()->addWidget(m_chipsContent);
}

void ClipSheet::tap(const QUuid& id)
{
    const std::vector<ClipItem>& items = model().items();
    const auto item =
        std::find_if(items.begin(), items.end(), [&](const ClipItem& i) { return i.id == id; });
    if (item == items.end())
        return;
    m_selected = id;
    model().copy(item->text);
    setCopied(QStringLiteral("Copied"));
    fillRows();
    fillChips();
}

void ClipSheet::setCopied(const QString& text)
{
    m_copied = text;
    m_copiedLine->setText(text);
}

ClipboardModel& ClipSheet::model() const
{
    return m_s.model ? *m_s.model : ClipboardModel::shared();
}

const ClipVeil& ClipSheet::veil() const
{
    return m_s.veil ? *m_s.veil : ClipVeil::shared();
}

MoneyWords& ClipSheet::words() const
{
    return m_s.words ? *m_s.words : MoneyWords::shared();
}

QStringList ClipSheet::chipTexts() const
{
    QStringList out;
    if (!m_chipsContent || m_chips->isHidden())
        return out;
    for (const QLabel* l : m_chipsContent->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        out << l->text();
    return out;
}
