#include "settingswindow/WifiPage.h"

#include "Desk/wifi/WifiAuto.h"
#include "Desk/wifi/WifiKeychain.h"
#include "Desk/wifi/WifiQRWindow.h"
#include "base/Defaults.h"
#include "settingswindow/PageBinds.h"
#include "settingswindow/PageCards.h"
#include "ui/SettingsKit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kSsid = QStringLiteral("wifi.ssid");
const QString kSecurity = QStringLiteral("wifi.security");
const QString kNotOnWifi = QStringLiteral("Not on Wi-Fi.");

QString ssid()
{
    return Defaults::standard().string(kSsid).value_or(QString());
}
} // namespace

WifiPage::WifiPage(const PageFace& face, Services services, QWidget* parent)
    : QWidget(parent)
    , m_s(std::move(services))
{
    QVBoxLayout* cards = PageCards::column(this, face);

    auto* now = new SCard(QStringLiteral("Now"));
    m_current = SettingsInk::label(QStringLiteral("—"), 13, nullptr, true);
    m_networkRow = new SRow(QStringLiteral("Network"), kNotOnWifi, m_current);
    now->add(m_networkRow);
    now->add(new SDivider);
    m_show = new QPushButton(QStringLiteral("Show"));
    connect(m_show, &QPushButton::clicked, this, [this] {
        if (m_s.showCode)
            m_s.showCode(false, std::nullopt);
        else
            WifiQRWindow::show(false);
    });
    now->add(new SRow(QStringLiteral("Show the code to your guests"), std::nullopt, m_show));
    cards->addWidget(now);

    auto* other =
        new SCard(QStringLiteral("Another network"),
                  QStringLiteral("For when the code can't be made from the network you are on (a "
                                 "cable, no Wi-Fi)."));
    m_ssid = new QLineEdit;
    m_ssid->setFixedWidth(220);
    connect(m_ssid, &QLineEdit::textEdited, this,
            [](const QString& text) { Defaults::standard().set(kSsid, text); });
    other->add(new SRow(QStringLiteral("Network name"), std::nullopt, m_ssid));
    other->add(new SDivider);
    m_password = new QLineEdit;
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setFixedWidth(220);
    other->add(new SRow(QStringLiteral("Password"), std::nullopt, m_password));
    other->add(new SDivider);
    m_security = picker(
        {{QStringLiteral("WPA / WPA2 / WPA3"), QStringLiteral("WPA")},
         {QStringLiteral("WEP"), QStringLiteral("WEP")}},
        [] {
            return QVariant(Defaults::standard().string(kSecurity).value_or(QStringLiteral("WPA")));
        },
        [](const QVariant& v) { Defaults::standard().set(kSecurity, v.toString()); });
    other->add(new SRow(QStringLiteral("Security"), std::nullopt, m_security));
    other->add(new SDivider);
    m_save = new QPushButton(QStringLiteral("Save"));
    connect(m_save, &QPushButton::clicked, this, &WifiPage::save);
    other->add(new SRow(QStringLiteral("Save it and show the code"), std::nullopt, m_save));
    m_problem = SettingsInk::label(kNotSaved, 11.5, nullptr, true);
    m_problem->setContentsMargins(14, 0, 14, 9);
    m_problem->hide();
    other->add(m_problem);
    cards->addWidget(other);

    PageBinds::follow(this, {kSsid, kSecurity}, [this] { redraw(); });
    redraw();
}

WifiPage::~WifiPage()
{
    m_password->clear();
}

WifiKeychain& WifiPage::keychain() const
{
    return m_s.keychain ? *m_s.keychain : WifiKeychain::shared();
}

void WifiPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    arrive();
}

void WifiPage::hideEvent(QHideEvent* event)
{
    // a typed password that was not saved goes with the page
    m_password->clear();
    m_problem->hide();
    QWidget::hideEvent(event);
}

void WifiPage::arrive()
{
    const QString name = ssid();
    m_password->setText(name.isEmpty() ? QString() : keychain().read(name));
    m_network.reset();
    WifiAuto& wifi = m_s.wifi ? *m_s.wifi : WifiAuto::shared();
    if (const std::optional<WifiAuto::Network> on = wifi.current())
        m_network = on->ssid;
    redraw();
}

void WifiPage::save()
{
    const QString password = m_password->text();
    const bool kept = keychain().write(password, ssid()) == 0;
    m_problem->setVisible(!kept);
    // without the keyring the code is made from the typed password, in memory
    const std::optional<QString> handed = kept ? std::nullopt : std::optional(password);
    if (m_s.showCode)
        m_s.showCode(true, handed);
    else
        WifiQRWindow::show(true, handed);
}

void WifiPage::redraw()
{
    m_current->setText(m_network.value_or(QStringLiteral("—")));
    PageBinds::setSub(m_networkRow, m_network ? std::nullopt : std::optional(kNotOnWifi));
    const QString name = ssid();
    if (m_ssid->text() != name)
        m_ssid->setText(name);
    m_security->refresh();
    m_save->setEnabled(!name.trimmed().isEmpty());
}
