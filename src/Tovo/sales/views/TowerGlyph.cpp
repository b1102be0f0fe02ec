#include "Tovo/sales/views/TowerGlyph.h"

#include "Tovo/sales/SiteRules.h"
#include "Tovo/sales/views/SalesKit.h"
#include "Tovo/sales/views/TowerShape.h"
#include "ui/MT.h"
#include "ui/TokenAnimation.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int kSpacing = 6;             // pt between the tower and its two lines
constexpr double kStroke = 0.8;         // pt
constexpr double kDash = 2;             // pt on, then as much off
constexpr double kRevealResponse = 1.1; // s
constexpr double kRevealDamping = 0.82;

} // namespace

TowerGlyph::TowerGlyph(const SiteProjectDTO& project, QWidget* parent)
    : QWidget(parent)
    , m_project(project)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kSpacing);
    m_tower = new QWidget;
    m_tower->setFixedSize(int(towerWidth), int(towerHeight));
    m_tower->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_name = SalesKit::label(SalesKit::sized(SalesKit::captionSize, true));
    m_percent = SalesKit::label(SalesKit::captionSize, false, SalesKit::secondaryInk);
    for (QLabel* line : {m_name, m_percent})
        line->setAlignment(Qt::AlignHCenter);
    column->addWidget(m_tower, 0, Qt::AlignHCenter);
    column->addWidget(m_name, 0, Qt::AlignHCenter);
    column->addWidget(m_percent, 0, Qt::AlignHCenter);
    showProject();
}

void TowerGlyph::setProject(const SiteProjectDTO& project)
{
    if (m_project == project)
        return;
    m_project = project;
    showProject();
}

bool TowerGlyph::hasPlanData() const
{
    return SiteRules::floors(m_project) || SiteRules::fill(m_project);
}

QRectF TowerGlyph::towerRect() const
{
    return QRectF(m_tower->geometry());
}

void TowerGlyph::showProject()
{
    m_name->setText(m_project.name.value_or(QStringLiteral("—")));
    m_percent->setText(SiteRules::percent(m_project));
    setToolTip(hasPlanData() ? QString() : QString::fromUtf8(noPlanHelp));
    QWidget::update();
}

void TowerGlyph::setReveal(double reveal)
{
    if (m_reveal == reveal)
        return;
    m_reveal = reveal;
    QWidget::update();
}

void TowerGlyph::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_grown)
        return;
    m_grown = true;
    TokenAnimation::run(MT::anim(MT::Anim::spring(kRevealResponse, kRevealDamping)), 0, this,
                        [this](double value) { setReveal(value); });
}

void TowerGlyph::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF rect = towerRect();
    const bool plan = hasPlanData();
    const std::optional<std::vector<double>> floors = SiteRules::floors(m_project);
    const std::optional<double> fill = SiteRules::fill(m_project);

    QPen pen(SalesKit::secondary(plan ? 0.35 : 0.5), kStroke, Qt::SolidLine, Qt::FlatCap,
             Qt::MiterJoin);
    pen.setMiterLimit(10);
    if (!plan)
        pen.setDashPattern({kDash / kStroke, kDash / kStroke}); // in pen widths
    p.strokePath(TowerShape{floors, fill, 1, true}.path(rect), pen);
    if (!plan)
        return;
    QColor primary = palette().color(QPalette::WindowText);
    primary.setAlphaF(0.85f);
    p.fillPath(TowerShape{floors, fill, m_reveal, false}.path(rect), primary);
}
