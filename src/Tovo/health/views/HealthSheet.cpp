#include "Tovo/health/views/HealthSheet.h"

#include "Tovo/health/HealthModel.h"
#include "Tovo/health/views/DeployBeads.h"
#include "Tovo/sales/views/SalesKit.h"
#include "privacy/views/VeilGate.h"
#include "ui/Inks.h"
#include "ui/Symbols.h"

#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int kInset = 18;        // pt on every side
constexpr int kSpacing = 14;      // pt between the column's rows
constexpr QSize kLeast(420, 360); // pt, the scroll view
constexpr double kIcon = 12;      // pt
const QColor kGreen(52, 199, 89);
const QColor kOrange(255, 149, 0);

QFrame* divider()
{
    auto* line = new QFrame;
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette ink = line->palette();
    ink.setColor(QPalette::Window, SalesKit::secondary(0.4));
    line->setPalette(ink);
    return line;
}

QColor stateColor(const QString& state)
{
    if (state == QStringLiteral("fresh"))
        return kGreen;
    if (state == QStringLiteral("late"))
        return kOrange;
    return TovoInk::terracotta();
}

class JobDot final : public QWidget
{
public:
    explicit JobDot(const QColor& color)
        : m_color(color)
    {
        setFixedSize(8, 8);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_color);
        p.drawEllipse(rect());
    }

private:
    QColor m_color;
};

} // namespace

HealthSheet::HealthSheet(Services services, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
    , m_model(services.model ? services.model : &HealthModel::shared())
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea;
    scroll->setMinimumSize(kLeast);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    outer->addWidget(scroll);

    auto* column = new QWidget;
    auto* rows = new QVBoxLayout(column);
    rows->setContentsMargins(kInset, kInset, kInset, kInset);
    rows->setSpacing(kSpacing);
    rows->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    scroll->setWidget(column);

    auto* header = new QHBoxLayout;
    QLabel* title = SalesKit::label(SalesKit::headlineSize, true);
    title->setText(QStringLiteral("Network"));
    header->addWidget(title);
    header->addStretch();
    m_spinner = SalesKit::spinner();
    header->addWidget(m_spinner);
    m_check = SalesKit::smallButton(QStringLiteral("Check now"));
    header->addWidget(m_check);
    rows->addLayout(header);

    m_verdict = SalesKit::label(SalesKit::calloutSize);
    m_verdict->setWordWrap(true);
    rows->addWidget(m_verdict);

    auto* links = new QHBoxLayout;
    links->setSpacing(6);
    for (const QString& name : NetLinks::names()) {
        auto* item = new QHBoxLayout;
        item->setSpacing(3);
        auto* icon = new QLabel;
        icon->setFixedSize(int(kIcon), int(kIcon));
        m_icons << icon;
        item->addWidget(icon);
        QLabel* label = SalesKit::label(SalesKit::captionSize);
        label->setText(name);
        item->addWidget(label);
        links->addLayout(item);
    }
    links->addStretch();
    rows->addLayout(links);

    rows->addWidget(divider());
    QLabel* jobsTitle = SalesKit::label(SalesKit::headlineSize, true);
    jobsTitle->setText(QStringLiteral("Server jobs"));
    rows->addWidget(jobsTitle);
    m_note = SalesKit::label(SalesKit::calloutSize, false, SalesKit::secondaryInk);
    m_note->setWordWrap(true);
    rows->addWidget(m_note);
    auto* jobs = new QWidget;
    m_jobs = new QVBoxLayout(jobs);
    m_jobs->setContentsMargins(0, 0, 0, 0);
    m_jobs->setSpacing(kSpacing);
    rows->addWidget(jobs);

    m_deployLine = divider();
    rows->addWidget(m_deployLine);
    m_beads = new DeployBeads({.watch = services.watch});
    rows->addWidget(m_beads);

    const QPointer<HealthModel> model = m_model;
    connect(m_check, &QPushButton::clicked, this, [model] {
        if (model)
            model->check();
    });
    connect(m_model, &HealthModel::linksChanged, this, &HealthSheet::showLinks);
    connect(m_model, &HealthModel::checkingChanged, this, &HealthSheet::showLinks);
    for (const auto signal :
         {&HealthModel::jobsChanged, &HealthModel::noteChanged, &HealthModel::deployChanged})
        connect(m_model, signal, this, &HealthSheet::showServer);
    showLinks();
    showServer();
}

void HealthSheet::showLinks()
{
    const NetLinks& links = m_model->links();
    m_spinner->setVisible(m_model->checking());
    m_verdict->setText(LinkVerdict::sentence(links));
    const std::optional<bool> verdicts[] = {links.local,     links.internet, links.dns,
                                            links.tailscale, links.server,   links.kesh};
    for (int i = 0; i < m_icons.size(); ++i) {
        const std::optional<bool> v = verdicts[i];
        const QString symbol = !v   ? QStringLiteral("circle.dotted")
                               : *v ? QStringLiteral("checkmark.circle.fill")
                                    : QStringLiteral("xmark.circle.fill");
        const QColor color = !v ? SalesKit::secondary() : *v ? kGreen : TovoInk::terracotta();
        m_icons[i]->setPixmap(Symbols::pixmap(symbol, kIcon, color));
    }
}

void HealthSheet::showServer()
{
    m_note->setVisible(m_model->note().has_value());
    m_note->setText(m_model->note().value_or(QString()));
    while (QLayoutItem* item = m_jobs->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // out of the tree now; deleted once the press that got here is done
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        delete item;
    }
    if (m_model->jobs())
        for (int i = 0; i < m_model->jobs()->size(); ++i)
            m_jobs->addWidget(job(i));
    const bool deploy = m_model->deploy().has_value();
    m_deployLine->setVisible(deploy);
    m_beads->setVisible(deploy);
}

QWidget* HealthSheet::job(int index)
{
    const JobDTO job = m_model->jobs()->at(index);
    auto* block = new QWidget;
    block->setObjectName(job.job);
    auto* lines = new QVBoxLayout(block);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(2);
    auto* row = new QHBoxLayout;
    row->addWidget(new JobDot(stateColor(job.state)));
    QLabel* name = SalesKit::label(SalesKit::calloutSize);
    name->setText(job.title());
    row->addWidget(name);
    row->addStretch();
    QLabel* state = SalesKit::label(SalesKit::captionSize, false, SalesKit::secondaryInk);
    state->setText(job.state);
    row->addWidget(state);
    lines->addLayout(row);

    if (job.state != QStringLiteral("fresh") && job.lastLine && !job.lastLine->isEmpty()) {
        const QString text = *job.lastLine;
        const auto content = [text] {
            QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
            font.setPixelSize(SalesKit::captionSize);
            QLabel* line = SalesKit::label(font, SalesKit::secondaryInk);
            line->setObjectName(QStringLiteral("lastLine"));
            line->setWordWrap(true);
            line->setMaximumHeight(line->fontMetrics().lineSpacing() * 2);
            line->setText(text);
            return line;
        };
        lines->addWidget(m_services.veil ? new VeilGate(*m_services.veil, content)
                                         : new VeilGate(content));
    }
    return block;
}
