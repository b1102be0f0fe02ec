#include "settingswindow/PrivacyPage.h"

#include "settingswindow/PageCards.h"
#include "settingswindow/PermissionProbe.h"
#include "ui/SettingsKit.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The row's dot, 8 × 8.
class Dot final : public QWidget
{
public:
    Dot(const QColor& color, QWidget* parent)
        : QWidget(parent)
        , m_color(color)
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
        p.drawEllipse(QRectF(rect()));
    }

private:
    QColor m_color;
};

QWidget* entry(const PermissionRow& row)
{
    auto* trailing = new QWidget;
    auto* line = new QHBoxLayout(trailing);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    line->addWidget(new Dot(row.dot(), trailing), 0, Qt::AlignVCenter);
    auto* words = SettingsInk::label(row.chipWord(), 11.5, trailing, true);
    line->addWidget(words, 0, Qt::AlignVCenter);
    auto* r = new SRow(row.name, row.use + QStringLiteral(" · ") + row.status, trailing);
    r->setToolTip(row.tooltip());
    return r;
}

} // namespace

PrivacyPage::Split PrivacyPage::split(const QList<PermissionRow>& rows)
{
    Split s;
    for (const PermissionRow& row : rows) {
        switch (row.state) {
        case PermissionState::notAsked:
        case PermissionState::refused:
            s.notYet << row;
            break;
        case PermissionState::granted:
            s.allowed << row;
            break;
        case PermissionState::notNeeded:
        case PermissionState::notAvailable:
            s.nothing << row;
            break;
        }
    }
    return s;
}

PrivacyPage::PrivacyPage(const PageFace& face, PermissionProbe* probe, QWidget* parent)
    : QWidget(parent)
    , m_probe(probe ? probe : &PermissionProbe::shared())
    , m_rows(m_probe->rows())
{
    m_layout = PageCards::column(this, face);
    connect(m_probe, &PermissionProbe::changed, this, [this] {
        m_rows = m_probe->rows();
        redraw();
    });
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive)
                    refresh();
            });
    redraw();
}

QStringList PrivacyPage::captions() const
{
    return m_captions;
}

void PrivacyPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    refresh();
}

void PrivacyPage::refresh()
{
    m_probe->refresh();
    m_rows = m_probe->rows();
    redraw();
}

void PrivacyPage::redraw()
{
    // a refresh that changed nothing keeps the cards as they stand
    const Split now = split(m_rows);
    if (m_shown && *m_shown == now)
        return;
    m_shown = now;
    while (QLayoutItem* item = m_layout->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
    m_captions.clear();
    const Split& s = now;
    const auto add = [this](const QString& caption, const std::optional<QString>& foot,
                            const QList<PermissionRow>& rows) {
        if (rows.isEmpty())
            return;
        auto* card = new SCard(caption, foot);
        for (qsizetype i = 0; i < rows.size(); ++i) {
            if (i > 0)
                card->add(new SDivider);
            card->add(entry(rows.at(i)));
        }
        m_layout->addWidget(card);
        card->show();
        m_captions << caption;
    };
    add(QStringLiteral("Not yet"),
        QStringLiteral("Linux never asks: these change in the desktop's settings, in a device's "
                       "access rights or with the feature's own switch."),
        s.notYet);
    add(QStringLiteral("Allowed"), std::nullopt, s.allowed);
    add(QStringLiteral("Nothing to allow"),
        QStringLiteral("Linux asks nothing for these; a device that is missing says so."),
        s.nothing);
}
