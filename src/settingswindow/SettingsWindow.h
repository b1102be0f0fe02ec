#pragma once

#include "settings/SettingsNav.h"

#include <QPointer>
#include <QWidget>

// The one settings window of the process, created on first show and kept
// when it is closed.
class SettingsWindow
{
public:
    static SettingsWindow& shared();

    // None until the first show.
    QWidget* window() const { return m_window; }

    // The standard way in: a window that does not exist or is hidden opens
    // on Essentials; a visible one keeps its page and only comes forward.
    void show();
    // Opens the window on that page, whatever its state.
    void show(SettingsPage page);

private:
    void create();

    QPointer<QWidget> m_window;
};
