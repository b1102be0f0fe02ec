#include "settingswindow/DayPage.h"

#include "Desk/wrapped/WrappedWindow.h"
#include "base/Defaults.h"
#include "history/ClipboardModel.h"
#include "settingswindow/PageBinds.h"
#include "settingswindow/PageCards.h"
#include "ui/SettingsKit.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kDrain = QStringLiteral("drain.on");
const QString kWrapped = QStringLiteral("wrapped.on");
} // namespace

DayPage::DayPage(const PageFace& face, Services services, QWidget* parent)
    : QWidget(parent)
    , m_s(std::move(services))
{
    QVBoxLayout* cards = PageCards::column(this, face);

    auto* meetings = new SCard(QStringLiteral("Meetings"));
    m_drain = PageBinds::keySwitch(kDrain, true);
    meetings->add(new SRow(QStringLiteral("Meeting hourglass on the notch"),
                           QStringLiteral("During a meeting from your calendar, the rim shortens "
                                          "as it runs out, and turns coral 5 minutes before the "
                                          "end."),
                           m_drain));
    cards->addWidget(meetings);

    auto* clip = new SCard(QStringLiteral("Clipboard"),
                           QStringLiteral("Today only, on this computer. In the notch: Shelf → "
                                          "Clipboard."));
    m_clip = new SSwitch(clipboard().on());
    connect(m_clip, &QAbstractButton::clicked, this, [this](bool on) {
        if (on)
            clipboard().enable();
        else
            clipboard().disable();
        redraw();
    });
    m_clipRow = new SRow(QStringLiteral("Keep what I copy today"), PageBinds::kFullOnly, m_clip);
    clip->add(m_clipRow);
    cards->addWidget(clip);

    auto* week = new SCard(QStringLiteral("Your week"));
    m_wrapped = PageBinds::keySwitch(kWrapped, true);
    week->add(new SRow(QStringLiteral("Play my week on Friday at 6 pm"), std::nullopt, m_wrapped));
    week->add(new SDivider);
    m_play = new QPushButton(QStringLiteral("Play"));
    connect(m_play, &QPushButton::clicked, this, [this] {
        if (m_s.play)
            m_s.play();
        else
            WrappedWindow::show();
    });
    week->add(new SRow(QStringLiteral("Play this week now"), std::nullopt, m_play));
    cards->addWidget(week);

    PageBinds::follow(this, {kDrain, kWrapped}, [this] { redraw(); });
    PageBinds::followMode(this, [this] { redraw(); });
    connect(&clipboard(), &ClipboardModel::onChanged, this, &DayPage::redraw);
    redraw();
}

ClipboardModel& DayPage::clipboard() const
{
    return m_s.clipboard ? *m_s.clipboard : ClipboardModel::shared();
}

void DayPage::redraw()
{
    PageBinds::show(m_drain, Defaults::standard().boolOr(kDrain, true));
    PageBinds::show(m_wrapped, Defaults::standard().boolOr(kWrapped, true));
    const bool on = clipboard().on();
    PageBinds::show(m_clip, on);
    const bool usable = PageBinds::allows(ModeRules::Extra::clipboard, on);
    m_clip->setEnabled(usable);
    PageBinds::setSub(m_clipRow, usable ? std::nullopt : std::optional(PageBinds::kFullOnly));
}
