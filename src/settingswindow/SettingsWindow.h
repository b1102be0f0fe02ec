#pragma once

#include "settingswindow/SettingsPage.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QKeyEvent;
class SettingsView;
struct PillActions;

// The one settings window of the process, created on first show and kept
// when it is closed; every way into it goes through show().
class SettingsWindow
{
public:
    static SettingsWindow& shared();

    // None until the first show.
    QWidget* window() const { return m_window; }
    SettingsView* view() const;

    // The standard way in: a window that does not exist or is hidden opens
    // on Essentials; a visible one keeps its page and only comes forward.
    void show();
    // Opens the window on that page, whatever its state.
    void show(SettingsPage page);
    // Opens the window on the page with that id; an id that names no page
    // opens it on Essentials.
    void show(const QString& rawId);

    // The About row's badge text while the About page has news; empty: none.
    std::function<std::optional<QString>()> aboutBadge;
    // Redraws the About row after the badge's text changed.
    void aboutBadgeChanged();

    // What a tapped pill reaches of the window: Settings, or one page.
    static void fillPillActions(PillActions& actions);
    // Ctrl+, in any Ombry window opens the window the standard way.
    static void installShortcut();
    // Whether a key press is that shortcut.
    static bool isShortcut(const QKeyEvent& event);

private:
    void create();

    QPointer<QWidget> m_window;
    QPointer<SettingsView> m_view;
};
