#pragma once

#include "settingswindow/SettingsPage.h"

#include <QObject>

class Defaults;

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
    // Always writes the page's id; only a new page is announced.
    void setPage(SettingsPage page);

signals:
    void pageChanged();

private:
    Defaults& settings() const;

    Defaults* m_settings = nullptr;
    SettingsPage m_page = SettingsPage::essentials;
};
