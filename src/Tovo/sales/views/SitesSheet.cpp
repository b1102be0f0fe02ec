#include "Tovo/sales/views/SitesSheet.h"

#include "Tovo/sales/SiteRules.h"
#include "Tovo/sales/SitesModel.h"
#include "Tovo/sales/views/SalesKit.h"
#include "Tovo/sales/views/TowerGlyph.h"
#include "privacy/VeilCenter.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

constexpr int kPadding = 16;      // pt on every edge
constexpr int kSpacing = 12;      // pt between the parts, and between two projects
constexpr int kTowerGap = 26;     // pt between two towers
constexpr int kStripInset = 4;    // pt left and right of the towers
constexpr int kRowSpacing = 3;    // pt between a project's line and its caption
constexpr QSize kLeast(420, 360); // pt
const QString kSiteAnchor = QStringLiteral("#site");

// Out of the layout and off screen now; deleted once its signals are done.
void drop(QLayout* layout, QWidget* widget)
{
    layout->removeWidget(widget);
    widget->hide();
    widget->deleteLater();
}

} // namespace

SitesSheet::SitesSheet(Services services, QWidget* parent)
    : QWidget(parent)
    , m_services(std::move(services))
    , m_model(m_services.model ? m_services.model : &SitesModel::shared())
    , m_veil(m_services.veil ? m_services.veil : &VeilCenter::shared())
{
    SalesKit::fill(m_services);
    if (!m_services.today)
        m_services.today = [] { return QDate::currentDate(); };

    setMinimumSize(kLeast);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    root->setSpacing(kSpacing);
    root->setAlignment(Qt::AlignTop | Qt::AlignLeft);

    auto* header = new QHBoxLayout;
    QLabel* title = SalesKit::label(SalesKit::headlineSize, true);
    title->setText(QStringLiteral("Construction"));
    header->addWidget(title);
    header->addStretch();
    m_progress = SalesKit::spinner();
    m_refresh = SalesKit::smallButton(QStringLiteral("Refresh"));
    header->addWidget(m_progress);
    header->addWidget(m_refresh);
    root->addLayout(header);

    m_note = SalesKit::label(SalesKit::calloutSize, false, SalesKit::secondaryInk);
    m_note->setWordWrap(true);
    root->addWidget(m_note);

    auto* towers = new QWidget;
    m_towers = new QHBoxLayout(towers);
    m_towers->setContentsMargins(kStripInset, 0, kStripInset, 0);
    m_towers->setSpacing(kTowerGap);
    m_towers->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    m_strip = new QScrollArea;
    m_strip->setWidget(towers);
    m_strip->setWidgetResizable(true);
    m_strip->setFrameShape(QFrame::NoFrame);
    m_strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_strip->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    root->addWidget(m_strip);

    m_line = new QFrame;
    m_line->setFixedHeight(1);
    m_line->setAutoFillBackground(true);
    QPalette ink = m_line->palette();
    ink.setColor(QPalette::Window, SalesKit::secondary(0.4));
    m_line->setPalette(ink);
    root->addWidget(m_line);

    auto* list = new QWidget;
    m_list = new QVBoxLayout(list);
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(kSpacing);
    m_list->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    auto* scroll = new QScrollArea;
    scroll->setWidget(list);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    root->addWidget(scroll, 1);

    SalesKit::follow(this, m_refresh, m_model, m_veil, [this] { update(); });
    update();
}

bool SitesSheet::veiled() const
{
    return m_veil && !m_veil->reasons().empty();
}

void SitesSheet::openInTovo(const SiteProjectDTO& project)
{
    if (m_veil && m_veil->sharing()) {
        m_services.beep();
        return;
    }
    // a link that forms no address opens nothing and says nothing
    if (const std::optional<QUrl> url = m_services.webURL(project.link.value_or(kSiteAnchor)))
        m_services.open(*url);
}

void SitesSheet::update()
{
    m_progress->setVisible(m_model && m_model->loading());
    const std::optional<QString> note = m_model ? m_model->note() : std::nullopt;
    m_note->setText(note.value_or(QString()));
    m_note->setVisible(note.has_value());
    const QList<SiteProjectDTO> projects =
        m_model && m_model->sites() ? m_model->sites()->projects : QList<SiteProjectDTO>();
    m_strip->setVisible(!projects.isEmpty());
    m_line->setVisible(!projects.isEmpty());
    showGlyphs(projects);
    showRows(projects, veiled());
}

void SitesSheet::showGlyphs(const QList<SiteProjectDTO>& projects)
{
    // a project that stays keeps its glyph, and so its reveal
    QList<TowerGlyph*> old = std::exchange(m_glyphs, {});
    for (const SiteProjectDTO& project : projects) {
        const auto same = std::find_if(old.begin(), old.end(), [&project](TowerGlyph* g) {
            return g->project().id == project.id;
        });
        TowerGlyph* glyph = nullptr;
        if (same != old.end()) {
            glyph = *same;
            old.erase(same);
            glyph->setProject(project);
        } else {
            glyph = new TowerGlyph(project);
        }
        m_glyphs.append(glyph);
    }
    for (TowerGlyph* gone : old)
        drop(m_towers, gone);
    for (TowerGlyph* glyph : m_glyphs)
        m_towers->removeWidget(glyph);
    for (TowerGlyph* glyph : m_glyphs) {
        m_towers->addWidget(glyph, 0, Qt::AlignBottom);
        glyph->show();
    }
    m_towers->parentWidget()->adjustSize();
    m_strip->setFixedHeight(m_towers->parentWidget()->sizeHint().height());
}

void SitesSheet::showRows(const QList<SiteProjectDTO>& projects, bool veiled)
{
    const QDate today = m_services.today();
    if (m_rowsFor && m_rowsFor->first == projects && m_rowsFor->second == veiled &&
        m_rowsDay == today)
        return;
    m_rowsFor = std::pair(projects, veiled);
    m_rowsDay = today;
    for (const Row& row : std::exchange(m_rows, {}))
        drop(m_list, row.name->parentWidget());
    for (const SiteProjectDTO& project : projects) {
        auto* entry = new QWidget;
        auto* column = new QVBoxLayout(entry);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(kRowSpacing);
        auto* line = new QHBoxLayout;
        Row row{.id = project.id};
        row.name = SalesKit::label(SalesKit::calloutSize, true);
        row.name->setText(project.name.value_or(QStringLiteral("—")));
        row.percent = SalesKit::label(SalesKit::captionSize, false, SalesKit::secondaryInk);
        row.percent->setText(SiteRules::percent(project));
        row.open = SalesKit::smallButton(QStringLiteral("Open in TOVO"));
        line->addWidget(row.name, 0, Qt::AlignBaseline);
        line->addWidget(row.percent, 0, Qt::AlignBaseline);
        line->addStretch();
        line->addWidget(row.open);
        column->addLayout(line);
        row.caption = SalesKit::label(SalesKit::captionSize, false, SalesKit::secondaryInk);
        row.caption->setWordWrap(true);
        row.caption->setText(SiteRules::caption(project, today, veiled));
        column->addWidget(row.caption);
        connect(row.open, &QPushButton::clicked, this, [this, project] { openInTovo(project); });
        m_list->addWidget(entry);
        entry->show(); // at once, not on the next turn of the event loop
        m_rows.append(row);
    }
}
