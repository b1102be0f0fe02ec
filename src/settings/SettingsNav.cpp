#include "settings/SettingsNav.h"

#include "base/Defaults.h"

#include <QCoreApplication>
#include <QPointer>

#include <array>

namespace {

// clang-format off
constexpr std::array<std::pair<SettingsPage, const char*>, 16> kIds{{
    {SettingsPage::essentials, "essentials"}, {SettingsPage::discover, "discover"},
    {SettingsPage::calls, "calls"},           {SettingsPage::phone, "phone"},
    {SettingsPage::headphones, "headphones"}, {SettingsPage::screen, "screen"},
    {SettingsPage::prompter, "prompter"},     {SettingsPage::copy, "copy"},
    {SettingsPage::nearby, "nearby"},         {SettingsPage::wifi, "wifi"},
    {SettingsPage::day, "day"},               {SettingsPage::general, "general"},
    {SettingsPage::displays, "displays"},     {SettingsPage::privacy, "privacy"},
    {SettingsPage::advanced, "advanced"},     {SettingsPage::about, "about"},
}};
// clang-format on

} // namespace

namespace SettingsPages {

QString id(SettingsPage page)
{
    for (const auto& [p, name] : kIds)
        if (p == page)
            return QString::fromLatin1(name);
    return {};
}

std::optional<SettingsPage> fromId(const QString& id)
{
    for (const auto& [p, name] : kIds)
        if (id == QLatin1String(name))
            return p;
    return std::nullopt;
}

} // namespace SettingsPages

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
    m_page = SettingsPages::fromId(stored.value_or(QString())).value_or(SettingsPage::essentials);
}

Defaults& SettingsNav::settings() const
{
    return m_settings ? *m_settings : Defaults::standard();
}

void SettingsNav::setPage(SettingsPage page)
{
    // written even when unchanged; readers hear of real changes only
    settings().set(QString::fromLatin1(kKey), SettingsPages::id(page));
    if (m_page == page)
        return;
    m_page = page;
    emit pageChanged();
}
