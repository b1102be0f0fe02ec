#pragma once

#include <QObject>
#include <QString>

#include <optional>

class Defaults;

// The pages of the settings window, in their order.
enum class SettingsPage {
    essentials,
    discover,
    calls,
    phone,
    headphones,
    screen,
    prompter,
    copy,
    nearby,
    wifi,
    day,
    general,
    displays,
    privacy,
    advanced,
    about,
};

namespace SettingsPages {
QString id(SettingsPage page);
// None for an id that names no page.
std::optional<SettingsPage> fromId(const QString& id);
} // namespace SettingsPages

// The settings window's current page, settable from anywhere; it survives
// relaunches under "settings.page". Setting it never opens the window.
class SettingsNav : public QObject
{
    Q_OBJECT
public:
    static constexpr char kKey[] = "settings.page";

    static SettingsNav& shared();
    // `settings` null: the standard domain.
    explicit SettingsNav(Defaults* settings = nullptr, QObject* parent = nullptr);

    SettingsPage page() const { return m_page; }
    void setPage(SettingsPage page);

signals:
    void pageChanged();

private:
    Defaults& settings() const;

    Defaults* m_settings = nullptr;
    SettingsPage m_page = SettingsPage::essentials;
};
