#include "settingswindow/ScreenPage.h"

#include "Desk/screen/PhoneRules.h"
#include "base/Defaults.h"
#include "settingswindow/PageBinds.h"
#include "settingswindow/PageCards.h"
#include "shelf/WindowStash.h"
#include "ui/SettingsKit.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
const QString kQuiet = QStringLiteral("done.quiet");
const QString kStash = QString::fromLatin1(WindowStash::kKey);

std::optional<QString> localeRegion()
{
    const QLocale::Territory territory = QLocale().territory();
    if (territory == QLocale::AnyTerritory)
        return std::nullopt;
    const QString code = QLocale::territoryToCode(territory);
    return code.isEmpty() ? std::nullopt : std::optional(code);
}
} // namespace

ScreenPage::ScreenPage(const PageFace& face, Services services, QWidget* parent)
    : QWidget(parent)
    , m_s(std::move(services))
{
    QVBoxLayout* cards = PageCards::column(this, face);

    auto* done = new SCard(QStringLiteral("Done?"),
                           QStringLiteral("From the notch: All → Screen → Done? It watches the "
                                          "window in front of you."));
    m_quiet = new QSpinBox;
    m_quiet->setRange(5, 120);
    m_quiet->setSingleStep(5);
    m_quiet->setSuffix(QStringLiteral(" s"));
    connect(m_quiet, &QSpinBox::valueChanged, this,
            [](int seconds) { Defaults::standard().set(kQuiet, double(seconds)); });
    done->add(new SRow(QStringLiteral("Call it done when still for"), std::nullopt, m_quiet));
    cards->addWidget(done);

    m_numbers = new SCard(QStringLiteral("Numbers"), QString());
    m_numbers->add(new SRow(
        QStringLiteral("Every phone number on the screen, each with WhatsApp"), std::nullopt,
        SettingsInk::label(QStringLiteral("All → Screen → Numbers"), 13, nullptr, true)));
    cards->addWidget(m_numbers);

    m_windows = new SCard(QStringLiteral("Windows"), QString());
    m_stash = PageBinds::keySwitch(kStash, true, [this](bool on) {
        if (on)
            m_s.stashStart ? m_s.stashStart() : stash().start();
        else
            m_s.stashStop ? m_s.stashStop() : stash().stop();
    });
    m_windows->add(new SRow(QStringLiteral("Drop a window on the notch to put it aside"),
                            std::nullopt, m_stash));
    cards->addWidget(m_windows);

    PageBinds::follow(this, {kQuiet, kStash}, [this] { redraw(); });
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive)
                    redraw();
            });
    redraw();
}

QString ScreenPage::numbersFooter(const std::optional<QString>& region)
{
    return QStringLiteral("From the notch: All → Screen → Numbers. A number without a country "
                          "code gets this computer's region's: +") +
           PhoneRules::callingCode(region) +
           QStringLiteral(" (the desktop's settings › Region & Language).");
}

QString ScreenPage::windowsFooter(bool available)
{
    return available ? QStringLiteral("Drag a window by its title bar and let go on the notch. "
                                      "Click its pill, or All → Screen → Windows, to bring it "
                                      "back.")
                     : QStringLiteral("Needs an X11 session with a window manager.");
}

WindowStash& ScreenPage::stash() const
{
    return m_s.stash ? *m_s.stash : WindowStash::shared();
}

void ScreenPage::redraw()
{
    {
        const QSignalBlocker quiet(m_quiet);
        m_quiet->setValue(int(Defaults::standard().number(kQuiet).value_or(15)));
    }
    PageBinds::show(m_stash, Defaults::standard().boolOr(kStash, true));
    m_numbers->setFooter(numbersFooter(m_s.region ? m_s.region() : localeRegion()));
    m_windows->setFooter(windowsFooter(stash().available()));
}
