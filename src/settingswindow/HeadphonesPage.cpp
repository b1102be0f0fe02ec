#include "settingswindow/HeadphonesPage.h"

#include "Desk/audio/HeadNod.h"
#include "Desk/audio/HouseEars.h"
#include "base/Defaults.h"
#include "settingswindow/PageBinds.h"
#include "settingswindow/PageCards.h"
#include "ui/SettingsKit.h"

#include <QVBoxLayout>

namespace {
const QString kEars = QStringLiteral("ears.on");
const QString kHead = QStringLiteral("head.on");
} // namespace

HeadphonesPage::HeadphonesPage(const PageFace& face, Services services, QWidget* parent)
    : QWidget(parent)
    , m_s(std::move(services))
{
    QVBoxLayout* cards = PageCards::column(this, face);

    auto* house = new SCard(QStringLiteral("The house"));
    m_ears = PageBinds::keySwitch(kEars, false, [this](bool on) {
        if (on)
            m_s.earsOn ? m_s.earsOn() : HouseEars::shared().turnOn();
        else
            m_s.earsOff ? m_s.earsOff() : HouseEars::shared().stop();
    });
    house->add(new SRow(QStringLiteral("Listen for the house"),
                        QStringLiteral("Doorbell, a knock, a baby crying, a smoke alarm."),
                        m_ears));
    cards->addWidget(house);

    auto* head = new SCard(
        QStringLiteral("Your head"),
        QStringLiteral("Three quick nods, or three shakes, while an alert that does something is "
                       "showing under the notch. AirPods Pro, AirPods (3rd generation) and later, "
                       "Beats with motion."));
    m_head = PageBinds::keySwitch(kHead, false, [this](bool on) {
        if (on)
            m_s.headOn ? m_s.headOn() : HeadNod::shared().turnOn();
    });
    head->add(new SRow(QStringLiteral("Nod yes, shake no"), std::nullopt, m_head));
    cards->addWidget(head);

    PageBinds::follow(this, {kEars, kHead}, [this] { redraw(); });
    redraw();
}

void HeadphonesPage::redraw()
{
    PageBinds::show(m_ears, Defaults::standard().boolOr(kEars, false));
    PageBinds::show(m_head, Defaults::standard().boolOr(kHead, false));
}
