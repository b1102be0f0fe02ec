#include "settingswindow/SettingsView.h"

#include "settingswindow/AppIcon.h"
#include "settingswindow/DiscoverRules.h"
#include "settingswindow/PageView.h"
#include "settingswindow/SettingsNav.h"
#include "ui/NoirKit.h"
#include "ui/SettingsKit.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <cmath>

namespace {

enum Role { kindRole = Qt::UserRole + 1, pageRole };
enum class Kind { profile, header, page };

constexpr int kSidebarMin = 220;
constexpr int kSidebarIdeal = 240;
constexpr int kSidebarMax = 300;

// The sidebar's rows: the profile, the section headers and the pages, each
// drawn here.
class RowDelegate final : public QStyledItemDelegate
{
public:
    RowDelegate(SettingsView::Badge badge, QObject* parent)
        : QStyledItemDelegate(parent)
        , m_badge(std::move(badge))
    {}

    // As wide as the row's words need, which the sidebar is made wide
    // enough for; the list still draws every row across its whole width.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        const QString text = index.data(Qt::DisplayRole).toString();
        switch (kind(index)) {
        case Kind::profile:
            return {kInset + 38 + 10 + textWidth(SettingsInk::font(14, true), text) + kInset,
                    38 + 12};
        case Kind::header:
            return {kInset + 4 + textWidth(SettingsInk::font(11, true), text) + kInset, 26};
        case Kind::page: {
            const auto page = SettingsPage(index.data(pageRole).toInt());
            int width = kInset + kTitleX + textWidth(SettingsInk::font(13), text) + 6 + kInset;
            if (const std::optional<QString> badge = badgeOf(page))
                width += 4 + badgeWidth(*badge);
            return {width, 22 + 2 + 6};
        }
        }
        return {};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QRect r = option.rect.adjusted(kInset, 0, -kInset, 0);
        const QPalette& pal = option.palette;
        switch (kind(index)) {
        case Kind::profile:
            AppIcon::paint(p, QRectF(r.left(), r.top() + 6, 38, 38));
            p->setFont(SettingsInk::font(14, true));
            p->setPen(pal.color(QPalette::WindowText));
            p->drawText(QRect(r.left() + 38 + 10, r.top(), r.width() - 48, r.height()),
                        Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Ombry"));
            break;
        case Kind::header:
            p->setFont(SettingsInk::font(11, true));
            p->setPen(pal.color(QPalette::PlaceholderText));
            p->drawText(r.adjusted(4, 6, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                        index.data(Qt::DisplayRole).toString());
            break;
        case Kind::page:
            paintPage(p, option, index, r);
            break;
        }
        p->restore();
    }

private:
    static constexpr int kInset = 8;           // the row's margin on either side
    static constexpr int kTitleX = 6 + 22 + 9; // the tile, then the title

    static Kind kind(const QModelIndex& index) { return Kind(index.data(kindRole).toInt()); }
    // Whole pixels, rounded up: a title given its rounded width is elided.
    static int textWidth(const QFont& font, const QString& text)
    {
        return int(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
    }
    static QFont badgeFont() { return SettingsInk::font(10.5, true); }
    static int badgeWidth(const QString& text) { return textWidth(badgeFont(), text) + 14; }
    std::optional<QString> badgeOf(SettingsPage page) const
    {
        return page == SettingsPage::about && m_badge ? m_badge() : std::nullopt;
    }

    void paintPage(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index,
                   const QRect& r) const
    {
        const auto page = SettingsPage(index.data(pageRole).toInt());
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette& pal = option.palette;
        if (selected) {
            QPainterPath back;
            back.addRoundedRect(QRectF(r).adjusted(0, 1, 0, -1), 6, 6);
            p->fillPath(back, pal.color(QPalette::Highlight));
        }
        const int tileY = r.top() + (r.height() - 22) / 2;
        IconTile::draw(p, QPointF(r.left() + 6, tileY), SettingsPages::symbol(page),
                       SettingsPages::color(page), 22);
        int right = r.left() + r.width() - 6; // QRect::right() is one short
        if (const std::optional<QString> text = badgeOf(page)) {
            const QFont font = badgeFont();
            const int w = badgeWidth(*text);
            const int h = QFontMetrics(font).height() + 2;
            const QRectF pill(right - w, r.top() + (r.height() - h) / 2.0, w, h);
            QPainterPath capsule;
            capsule.addRoundedRect(pill, h / 2.0, h / 2.0);
            p->fillPath(capsule, IOS::orange());
            p->setFont(font);
            p->setPen(Qt::white);
            p->drawText(pill, Qt::AlignCenter, *text);
            right = int(pill.left()) - 4;
        }
        const int textX = r.left() + kTitleX;
        p->setFont(SettingsInk::font(13));
        p->setPen(pal.color(selected ? QPalette::HighlightedText : QPalette::WindowText));
        p->drawText(QRect(textX, r.top(), std::max(0, right - textX), r.height()),
                    Qt::AlignVCenter | Qt::AlignLeft,
                    p->fontMetrics().elidedText(SettingsPages::title(page), Qt::ElideRight,
                                                std::max(0, right - textX)));
    }

    SettingsView::Badge m_badge;
};

} // namespace

SettingsView::SettingsView(Badge badge, QWidget* parent)
    : QWidget(parent)
    , m_badge(std::move(badge))
    , m_splitter(new QSplitter(Qt::Horizontal, this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_splitter);
    m_splitter->setChildrenCollapsible(false);
    m_splitter->addWidget(makeSidebar());
    m_detail = new QWidget(m_splitter);
    m_detail->setBackgroundRole(QPalette::Window);
    m_detail->setAutoFillBackground(true);
    auto* detail = new QVBoxLayout(m_detail);
    detail->setContentsMargins(0, 0, 0, 0);
    m_splitter->addWidget(m_detail);
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);

    connect(&SettingsNav::shared(), &SettingsNav::pageChanged, this, &SettingsView::follow);
    fillList();
    const int side = std::max(kSidebarIdeal, m_splitter->widget(0)->minimumWidth());
    m_splitter->setSizes({side, 940 - side});
    follow();
}

QWidget* SettingsView::makeSidebar()
{
    auto* side = new QWidget;
    side->setMinimumWidth(kSidebarMin);
    side->setMaximumWidth(kSidebarMax);
    auto* stack = new QVBoxLayout(side);
    stack->setContentsMargins(10, 10, 10, 10);
    stack->setSpacing(8);
    m_search = new QLineEdit(side);
    m_search->setPlaceholderText(QStringLiteral("Search"));
    m_search->setClearButtonEnabled(true);
    stack->addWidget(m_search);
    m_list = new QListWidget(side);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setItemDelegate(new RowDelegate(m_badge, m_list));
    m_list->setUniformItemSizes(false);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // the sidebar is as wide as its widest row instead
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // the sidebar's own background, behind the rows
    m_list->viewport()->setBackgroundRole(QPalette::Window);
    m_list->setBackgroundRole(QPalette::Window);
    stack->addWidget(m_list, 1);
    connect(m_search, &QLineEdit::textChanged, this, &SettingsView::setQuery);
    connect(m_list, &QListWidget::currentItemChanged, this, [](QListWidgetItem* item) {
        // selecting nothing is ignored
        if (!item || item->data(kindRole).toInt() != int(Kind::page))
            return;
        SettingsNav::shared().setPage(SettingsPage(item->data(pageRole).toInt()));
    });
    return side;
}

bool SettingsView::matches(SettingsPage page, const QString& query)
{
    const QString q = query.trimmed().toLower();
    if (q.isEmpty())
        return true;
    if (SettingsPages::title(page).toLower().contains(q) ||
        SettingsPages::promise(page).toLower().contains(q))
        return true;
    for (const DiscoverRules::Feature& f : DiscoverRules::features())
        if (f.page == page && (f.name.toLower().contains(q) || f.line.toLower().contains(q)))
            return true;
    return false;
}

std::vector<SettingsPages::Section> SettingsView::sections(const QString& query)
{
    std::vector<SettingsPages::Section> out;
    for (const SettingsPages::Section& section : SettingsPages::sections()) {
        SettingsPages::Section kept{section.title, {}};
        for (const SettingsPage page : section.pages)
            if (matches(page, query))
                kept.pages.push_back(page);
        if (!kept.pages.empty())
            out.push_back(kept);
    }
    return out;
}

void SettingsView::setQuery(const QString& query)
{
    if (m_query == query)
        return;
    m_query = query;
    if (m_search->text() != query)
        m_search->setText(query);
    fillList();
}

void SettingsView::badgeChanged()
{
    fitSidebar();
    m_list->viewport()->update();
}

void SettingsView::fitSidebar()
{
    int widest = 0;
    for (int i = 0; i < m_list->count(); ++i)
        widest = std::max(
            widest, m_list->itemDelegate()
                        ->sizeHint(QStyleOptionViewItem(), m_list->indexFromItem(m_list->item(i)))
                        .width());
    // room for the scroll bar that a low window shows
    const int bar = m_list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_list);
    QWidget* side = m_list->parentWidget();
    const QMargins margins = side->layout()->contentsMargins();
    const int width = margins.left() + 2 * m_list->frameWidth() + widest + bar + margins.right();
    side->setMinimumWidth(std::clamp(width, kSidebarMin, kSidebarMax));
}

std::vector<SettingsPage> SettingsView::listed() const
{
    std::vector<SettingsPage> pages;
    for (int i = 0; i < m_list->count(); ++i) {
        const QListWidgetItem* item = m_list->item(i);
        if (item->data(kindRole).toInt() == int(Kind::page))
            pages.push_back(SettingsPage(item->data(pageRole).toInt()));
    }
    return pages;
}

void SettingsView::fillList()
{
    const QSignalBlocker quiet(m_list);
    m_list->clear();
    const auto add = [this](Kind kind, const QString& text) {
        auto* item = new QListWidgetItem(text, m_list);
        item->setData(kindRole, int(kind));
        if (kind != Kind::page)
            item->setFlags(Qt::NoItemFlags);
        return item;
    };
    add(Kind::profile, QStringLiteral("Ombry"));
    for (const SettingsPages::Section& section : sections(m_query)) {
        if (!section.title.isEmpty())
            add(Kind::header, section.title);
        for (const SettingsPage page : section.pages)
            add(Kind::page, SettingsPages::title(page))->setData(pageRole, int(page));
    }
    fitSidebar();
    selectCurrent();
}

void SettingsView::selectCurrent()
{
    const QSignalBlocker quiet(m_list);
    const SettingsPage current = SettingsNav::shared().page();
    m_list->clearSelection();
    m_list->setCurrentItem(nullptr);
    for (int i = 0; i < m_list->count(); ++i) {
        QListWidgetItem* item = m_list->item(i);
        if (item->data(kindRole).toInt() == int(Kind::page) &&
            SettingsPage(item->data(pageRole).toInt()) == current) {
            m_list->setCurrentItem(item);
            break;
        }
    }
}

void SettingsView::follow()
{
    // the page that asked for the change may be the one going away: it goes
    // once its own event is over
    if (m_page) {
        m_page->hide();
        m_page->deleteLater();
    }
    m_page = new PageView(SettingsNav::shared().page(), m_detail);
    m_detail->layout()->addWidget(m_page);
    if (m_detail->isVisible())
        m_page->show();
    selectCurrent();
}
