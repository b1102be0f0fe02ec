#include "settingswindow/GeneralPage.h"

#include "Tovo/connection/TovoStatus.h"
#include "base/Defaults.h"
#include "platform/files/DesktopEntry.h"
#include "privacy/VeilHotkey.h"
#include "settingswindow/KeyRows.h"
#include "settingswindow/PageCards.h"
#include "settingswindow/SettingsNav.h"
#include "shell/AgentVeil.h"
#include "ui/SettingsKit.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

const QString kPeek = QStringLiteral("peekOnTrackChange");
const QString kAgentVeil = QStringLiteral("veil.agent");
const QString kOpenDelay = QStringLiteral("hover.openDelay");

QString program()
{
    return QCoreApplication::applicationFilePath();
}

QString capitalised(const QString& raw)
{
    return raw.left(1).toUpper() + raw.mid(1);
}

// A switch bound straight to a Bool setting, on while never written.
SSwitch* settingSwitch(const QString& key, std::function<void(bool)> after = {})
{
    auto* s = new SSwitch(Defaults::standard().boolOr(key, true));
    QObject::connect(s, &QAbstractButton::clicked, s, [key, after](bool on) {
        Defaults::standard().set(key, on);
        if (after)
            after(on);
    });
    return s;
}

} // namespace

GeneralPage::GeneralPage(const PageFace& face, std::optional<bool> tovoOn, QWidget* parent)
    : QWidget(parent)
    , m_login(DesktopEntry::autostartEnabled(program()))
    , m_temperamentValue(MT::temperament())
    , m_openDelay(MT::Hover::openDelay())
{
    QVBoxLayout* cards = PageCards::column(this, face);

    auto* startup = new SCard(QStringLiteral("Startup"));
    m_loginSwitch = new SSwitch(m_login);
    connect(m_loginSwitch, &QAbstractButton::clicked, this, &GeneralPage::setLogin);
    startup->add(new SRow(QStringLiteral("Open Ombry at login"), std::nullopt, m_loginSwitch));
    cards->addWidget(startup);

    auto* notch = new SCard(QStringLiteral("The notch"));
    QList<PickerItem> delays;
    for (const double d : MT::Hover::openDelayChoices)
        delays.append({QString::asprintf("%.0f ms", d * 1000) +
                           (d == 0.15 ? QStringLiteral(" (default)") : QString()),
                       d});
    m_delay = picker(
        delays, [this] { return QVariant(m_openDelay); },
        [this](const QVariant& v) { setOpenDelay(v.toDouble()); });
    notch->add(new SRow(QStringLiteral("Open delay"),
                        QStringLiteral("How long the pointer rests on the notch before it opens. "
                                       "A click always opens it at once."),
                        m_delay));
    notch->add(new SDivider);
    notch->add(new SRow(QStringLiteral("Show song changes"),
                        QStringLiteral("The notch peeks for a moment when a new song starts."),
                        settingSwitch(kPeek)));
    notch->add(new SDivider);
    QList<PickerItem> temperaments;
    for (const MT::Temperament t : MT::allTemperaments)
        temperaments.append({capitalised(MT::toRaw(t)), MT::toRaw(t)});
    m_temperament = picker(
        temperaments, [this] { return QVariant(MT::toRaw(m_temperamentValue)); },
        [this](const QVariant& v) { setTemperament(MT::temperamentFromRaw(v.toString())); });
    notch->add(new SRow(QStringLiteral("Motion"),
                        QStringLiteral("Follows the desktop's reduced animations when that is on."),
                        m_temperament));
    cards->addWidget(notch);

    const bool tovo = tovoOn.value_or(TovoSwitch::on());
    cards->addWidget(new KeyRows(VeilHotkey::service(), tovo));

    if (tovo) {
        auto* privacy = new SCard(
            QStringLiteral("Privacy"),
            QStringLiteral("Claude Code can take screenshots faster than any sensor can react, so "
                           "TOVO names and amounts stay veiled while it works. Ctrl+Alt+V lifts it "
                           "until the work stops."));
        auto* veil = new SSwitch(Defaults::standard().boolOr(kAgentVeil, true));
        connect(veil, &QAbstractButton::clicked, this, &GeneralPage::setAgentVeil);
        privacy->add(
            new SRow(QStringLiteral("Veil TOVO while Claude Code is working"), std::nullopt, veil));
        cards->addWidget(privacy);
        m_privacy = privacy;
    }

    auto* advanced = new SCard(QStringLiteral("Advanced"));
    auto* open = new QPushButton(QStringLiteral("Advanced…"));
    connect(open, &QPushButton::clicked, this,
            [] { SettingsNav::shared().setPage(SettingsPage::advanced); });
    advanced->add(new SRow(QStringLiteral("How the notch reads your pointer"),
                           QStringLiteral("Only if the notch opens too early or too late."), open));
    cards->addWidget(advanced);
}

void GeneralPage::setLogin(bool on)
{
    // a failure shows no message: the switch shows what the desktop will do
    if (on)
        DesktopEntry::registerAutostart(program());
    else
        DesktopEntry::unregisterAutostart();
    m_login = DesktopEntry::autostartEnabled(program());
    const QSignalBlocker quiet(m_loginSwitch);
    m_loginSwitch->setChecked(m_login);
}

void GeneralPage::setOpenDelay(double seconds)
{
    Defaults::standard().set(kOpenDelay, seconds);
    MT::Hover::reloadAll();
    m_openDelay = MT::Hover::openDelay();
    m_delay->refresh();
}

void GeneralPage::setTemperament(MT::Temperament t)
{
    MT::setTemperament(t); // stores it and re-reads the motion environment
    m_temperamentValue = t;
    m_temperament->refresh();
}

void GeneralPage::setAgentVeil(bool on)
{
    Defaults::standard().set(kAgentVeil, on);
    AgentVeil::refresh();
}
