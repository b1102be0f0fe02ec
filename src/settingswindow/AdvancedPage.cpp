#include "settingswindow/AdvancedPage.h"

#include "base/Defaults.h"
#include "settingswindow/PageCards.h"
#include "ui/MT.h"
#include "ui/SettingsKit.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kRestSpeed = QStringLiteral("hover.restSpeed");
const QString kTau = QStringLiteral("hover.tau");
const QString kG0 = QStringLiteral("hover.g0");
const QString kS0 = QStringLiteral("hover.s0");

} // namespace

AdvancedPage::AdvancedPage(const PageFace& face, QWidget* parent)
    : QWidget(parent)
{
    using namespace MT::Hover;
    QVBoxLayout* cards = PageCards::column(this, face);

    auto* resting = new SCard(
        QStringLiteral("Resting on the notch"),
        QStringLiteral("The notch opens once the pointer has rested on it for the Open delay "
                       "(General). Slower than this, the pointer is resting; a sweep along the "
                       "menu bar never is."));
    resting->add(new SRow(QStringLiteral("Resting below"), std::nullopt,
                          choice(kRestSpeed, restSpeedChoices, "%.0f pt/s", &restSpeed)));
    cards->addWidget(resting);

    auto* swell = new SCard(QStringLiteral("The swell and the push"),
                            QStringLiteral("How the notch leans in as the pointer comes near, and "
                                           "how hard a push against the top edge has to be to "
                                           "open it."));
    swell->add(new SRow(QStringLiteral("Charge τ"), std::nullopt,
                        choice(kTau, tauChoices, "%.2f s", &tau)));
    swell->add(new SDivider);
    swell->add(new SRow(QStringLiteral("Rest gain g₀"), std::nullopt,
                        choice(kG0, g0Choices, "%.0f /s", &g0)));
    swell->add(new SDivider);
    swell->add(new SRow(QStringLiteral("Speed falloff s₀"), std::nullopt,
                        choice(kS0, s0Choices, "%.0f pt/s", &s0)));
    cards->addWidget(swell);

    auto* back = new SCard;
    auto* resetButton = new QPushButton(QStringLiteral("Reset"));
    connect(resetButton, &QPushButton::clicked, this, &AdvancedPage::reset);
    back->add(new SRow(QStringLiteral("Back to the defaults"), std::nullopt, resetButton));
    cards->addWidget(back);
}

QStringList AdvancedPage::keys()
{
    return {kRestSpeed, kTau, kG0, kS0};
}

SPicker* AdvancedPage::choice(const QString& key, std::span<const double> choices,
                              const char* format, double (*current)())
{
    QList<PickerItem> items;
    for (const double v : choices)
        items.append({QString::asprintf(format, v), v});
    auto* p = picker(
        items, [current] { return QVariant(current()); },
        [this, key](const QVariant& v) { choose(key, v.toDouble()); });
    m_pickers.append(p);
    return p;
}

void AdvancedPage::choose(const QString& key, double value)
{
    Defaults::standard().set(key, value);
    reload();
}

void AdvancedPage::reset()
{
    for (const QString& key : keys())
        Defaults::standard().remove(key);
    reload();
}

void AdvancedPage::reload()
{
    MT::Hover::reloadAll();
    for (SPicker* p : m_pickers)
        p->refresh();
}
