#include "settingswindow/DiscoverPage.h"

#include "base/Defaults.h"
#include "cards/Welcome.h"
#include "settingswindow/SettingsNav.h"
#include "ui/SettingsKit.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kTipsKey = QStringLiteral("tips.on");

// Cards in as many columns of at least `minWidth` as the width holds, every
// column as wide, every row as tall as its tallest card and at least
// `minHeight`; laid out again whenever the width changes.
class AdaptiveGrid final : public QLayout
{
public:
    AdaptiveGrid(int minWidth, int minHeight, int spacing, QWidget* parent)
        : QLayout(parent)
        , m_minWidth(minWidth)
        , m_minHeight(minHeight)
    {
        setContentsMargins(0, 0, 0, 0);
        setSpacing(spacing);
    }
    ~AdaptiveGrid() override
    {
        while (QLayoutItem* item = takeAt(0))
            delete item;
    }

    void addItem(QLayoutItem* item) override { m_items.append(item); }
    int count() const override { return int(m_items.size()); }
    QLayoutItem* itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem* takeAt(int index) override
    {
        return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
    }
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return place(QRect(0, 0, width, 0), false); }
    QSize minimumSize() const override { return {m_minWidth, m_minHeight}; }
    QSize sizeHint() const override { return {m_minWidth, heightForWidth(m_minWidth)}; }
    void setGeometry(const QRect& rect) override
    {
        QLayout::setGeometry(rect);
        place(rect, true);
    }

private:
    int columns(int width) const
    {
        return std::max(1, (width + spacing()) / (m_minWidth + spacing()));
    }

    // Lays the cards out in `rect` (or only measures); the height they take.
    int place(const QRect& rect, bool apply) const
    {
        const int cols = columns(rect.width());
        const int gap = spacing();
        const int colWidth = std::max(1, (rect.width() - gap * (cols - 1)) / cols);
        int y = rect.top();
        for (int first = 0; first < m_items.size(); first += cols) {
            const int last = std::min<int>(first + cols, int(m_items.size()));
            int rowHeight = m_minHeight;
            for (int i = first; i < last; ++i) {
                const QLayoutItem* item = m_items.at(i);
                const int h = item->hasHeightForWidth() ? item->heightForWidth(colWidth)
                                                        : item->sizeHint().height();
                rowHeight = std::max(rowHeight, h);
            }
            if (apply)
                for (int i = first; i < last; ++i) {
                    const int col = i - first;
                    m_items.at(i)->setGeometry(
                        QRect(rect.left() + col * (colWidth + gap), y, colWidth, rowHeight));
                }
            y += rowHeight + gap;
        }
        return m_items.isEmpty() ? 0 : y - gap - rect.top();
    }

    QList<QLayoutItem*> m_items;
    int m_minWidth;
    int m_minHeight;
};

// One feature: its tile and name, what it does, and where it lives, on a
// surface that takes the click.
class FeatureCard final : public QAbstractButton
{
public:
    FeatureCard(const DiscoverRules::Feature& feature, QWidget* parent)
        : QAbstractButton(parent)
    {
        setText(feature.name);
        setCursor(Qt::PointingHandCursor);
        // the grid makes every card of a row as tall as its row
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        auto* stack = new QVBoxLayout(this);
        stack->setContentsMargins(14, 14, 14, 14);
        stack->setSpacing(8);
        auto* top = new QHBoxLayout;
        top->setSpacing(10);
        top->addWidget(new STile(feature.symbol, SettingsPages::color(feature.page), 30, this));
        QLabel* name = SettingsInk::label(feature.name, 14, this, false, true);
        name->setWordWrap(true);
        top->addWidget(name, 1);
        stack->addLayout(top);
        QLabel* line = SettingsInk::label(feature.line, 12.5, this);
        line->setWordWrap(true);
        QPalette pal = line->palette();
        QColor ink = pal.color(QPalette::WindowText);
        ink.setAlphaF(0.8f);
        pal.setColor(QPalette::WindowText, ink);
        line->setPalette(pal);
        stack->addWidget(line);
        stack->addStretch(1);
        stack->addWidget(SettingsInk::label(feature.how, 11, this, true));
        const SettingsPage page = feature.page;
        connect(this, &QAbstractButton::clicked, this,
                [page] { SettingsNav::shared().setPage(page); });
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return layout()->totalHeightForWidth(width); }
    QSize sizeHint() const override { return layout()->totalSizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QColor fill = palette().color(QPalette::Base);
        if (isDown())
            fill = fill.darker(104);
        SettingsInk::surface(p, this, 14, fill);
    }
};

// A moment's capsule: filled with the primary colour while it is the one
// chosen.
class MomentChip final : public QAbstractButton
{
public:
    MomentChip(const QString& label, QWidget* parent)
        : QAbstractButton(parent)
    {
        setText(label);
        setCheckable(true);
        setFont(SettingsInk::font(12, true));
        setCursor(Qt::PointingHandCursor);
    }

    QSize sizeHint() const override
    {
        return {12 + fontMetrics().horizontalAdvance(text()) + 12, 28};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QPainterPath capsule = SettingsInk::outline(this);
        const QColor primary = palette().color(QPalette::WindowText);
        if (isChecked()) {
            p.fillPath(capsule, primary);
            p.setPen(palette().color(QPalette::Window));
        } else {
            p.fillPath(capsule, palette().color(QPalette::Base));
            QColor edge = primary;
            edge.setAlphaF(0.12f);
            p.setPen(QPen(edge, 1));
            p.drawPath(capsule);
            p.setPen(primary);
        }
        p.setFont(font());
        p.drawText(rect(), Qt::AlignCenter, text());
    }
};

QLabel* heading(const QString& text, QWidget* parent)
{
    return SettingsInk::label(text, 15, parent, false, true);
}

} // namespace

DiscoverPage::DiscoverPage(const PageFace& face, QWidget* parent)
    : QWidget(parent)
{
    auto* content = new QWidget;
    auto* blocks = new QVBoxLayout(content);
    blocks->setContentsMargins(0, 0, 0, 0);
    blocks->setSpacing(22);
    blocks->addWidget(headlineBlock());
    blocks->addWidget(chips());
    m_grid = new QWidget(content);
    m_gridLayout = new AdaptiveGrid(200, 138, 12, m_grid);
    blocks->addWidget(m_grid);
    blocks->addWidget(tipsCard());
    fill();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new PageShell(face, content, this));
}

QWidget* DiscoverPage::headlineBlock()
{
    auto* block = new QWidget;
    auto* stack = new QVBoxLayout(block);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(10);
    stack->addWidget(heading(QStringLiteral("Start here"), block));
    auto* grid = new QWidget(block);
    auto* cards = new AdaptiveGrid(160, 124, 10, grid);
    for (const DiscoverRules::Feature& f : DiscoverRules::headline()) {
        auto* card = new FeatureCard(f, grid);
        cards->addWidget(card);
        m_headline.push_back(card);
    }
    stack->addWidget(grid);
    stack->addSpacing(8);
    stack->addWidget(heading(QStringLiteral("Then, the rest — by moment of your day"), block));
    return block;
}

QWidget* DiscoverPage::chips()
{
    auto* row = new QWidget;
    auto* line = new SFlow(6, row);
    auto* group = new QButtonGroup(row);
    group->setExclusive(true);
    for (const DiscoverRules::Moment m : DiscoverRules::allMoments) {
        auto* chip = new MomentChip(DiscoverRules::label(m), row);
        chip->setChecked(m == m_moment);
        group->addButton(chip);
        line->addWidget(chip);
        m_chips.push_back(chip);
        connect(chip, &QAbstractButton::clicked, this, [this, m] { setMoment(m); });
    }
    return row;
}

QWidget* DiscoverPage::tipsCard()
{
    auto* card = new SCard(
        QStringLiteral("The notch teaches itself"),
        QStringLiteral("Each feature introduces itself once, the first time it could help you — on "
                       "your first call, the first time your AirPods are on. Never twice."));
    auto* tips = new SSwitch(Defaults::standard().boolOr(kTipsKey, true));
    connect(tips, &QAbstractButton::toggled, card,
            [](bool on) { Defaults::standard().set(kTipsKey, on); });
    card->add(
        new SRow(QStringLiteral("Introduce a feature when it could help"), std::nullopt, tips));
    card->add(new SDivider);
    auto* show = new QPushButton(QStringLiteral("Show"));
    // one try: the welcome waits its own short delay and gives up when the
    // notch cannot open then
    connect(show, &QPushButton::clicked, card, [] { Welcome::shared().showAgain(); });
    card->add(new SRow(QStringLiteral("Show the welcome again"),
                       QStringLiteral("The notch opens once and says where Ombry lives."), show));
    return card;
}

void DiscoverPage::setMoment(DiscoverRules::Moment moment)
{
    if (m_moment == moment)
        return;
    m_moment = moment;
    for (std::size_t i = 0; i < m_chips.size(); ++i)
        m_chips[i]->setChecked(DiscoverRules::allMoments[i] == moment);
    fill();
}

void DiscoverPage::fill()
{
    for (QAbstractButton* card : m_catalogue) {
        m_gridLayout->removeWidget(card);
        // the clicked card may be among them: it goes once its click is over
        card->hide();
        card->deleteLater();
    }
    m_catalogue.clear();
    for (const DiscoverRules::Feature& f : DiscoverRules::shown(m_moment)) {
        auto* card = new FeatureCard(f, m_grid);
        m_gridLayout->addWidget(card);
        m_catalogue.push_back(card);
    }
}
