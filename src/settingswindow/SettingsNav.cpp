#include "settingswindow/SettingsNav.h"

#include "base/Defaults.h"

#include <QCoreApplication>
#include <QPointer>

SettingsNav& SettingsNav::shared()
{
    static QPointer<SettingsNav> instance;
    if (!instance)
        instance = new SettingsNav(nullptr, QCoreApplication::instance());
    return *instance;
}

SettingsNav::SettingsNav(Defaults* settings, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
{
    const std::optional<QString> stored = this->settings().string(QString::fromLatin1(kKey));
    m_page = SettingsPages::fromRaw(stored.value_or(QString())).value_or(SettingsPage::essentials);
}

Defaults& SettingsNav::settings() const
{
    return m_settings ? *m_settings : Defaults::standard();
}

void SettingsNav::setPage(SettingsPage page)
{
    // written even when unchanged; readers hear of real changes only
    settings().set(QString::fromLatin1(kKey), toRaw(page));
    if (m_page == page)
        return;
    m_page = page;
    emit pageChanged();
}
