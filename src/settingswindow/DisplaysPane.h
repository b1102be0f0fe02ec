#pragma once

#include "platform/x11/ScreenInfo.h"
#include "shell/Displays.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;
class QVBoxLayout;
class SPicker;
class ShellDoctor;
struct PageFace;

// A page that is no PageShell: its header over content of its own.
class Wrapped : public QWidget
{
    Q_OBJECT
public:
    Wrapped(const PageFace& face, QWidget* content, QWidget* parent = nullptr);
};

// Where the pane reads the screens and the lid; tests give screens of their own.
struct DisplaySources
{
    std::function<std::vector<ScreenInfo>()> screens; // empty: the connected screens
    std::function<std::optional<bool>()> lid;         // empty: the lid switch
    ShellDoctor* doctor = nullptr;                    // empty: the shared one
};

// The displays page: on which screen the notch lives, what happens on a
// screen without a notch and over a full-screen app, the screens connected,
// and the notch window's repair log.
class DisplaysPane : public QWidget
{
    Q_OBJECT
public:
    explicit DisplaysPane(DisplaySources sources = {}, QWidget* parent = nullptr);

    void setMode(DisplayPrefs::ScreenMode mode);
    void setNotchless(DisplayPrefs::Notchless notchless);
    void setFullscreen(DisplayPrefs::FullscreenOpen fullscreen);
    // Checks and repairs the notch window, then reads the screens again.
    void checkNow();

    SPicker* modePicker() const { return m_modePicker; }
    SPicker* notchlessPicker() const { return m_notchlessPicker; }
    SPicker* fullscreenPicker() const { return m_fullscreenPicker; }
    QPushButton* checkButton() const { return m_check; }
    // The lines of the screens section and of the repair log, as shown.
    QStringList screenLines() const;
    QStringList logLines() const;

    // The log's empty text: none while it holds entries.
    static std::optional<QString> emptyLog(bool hasEntries, bool checkedOnce);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void readScreens();
    void redrawScreens();
    void redrawLog();

    DisplaySources m_s;
    DisplayPrefs::ScreenMode m_mode;
    DisplayPrefs::Notchless m_notchless;
    DisplayPrefs::FullscreenOpen m_fullscreen;
    std::vector<ScreenInfo> m_screens;
    std::optional<bool> m_lid;
    SPicker* m_modePicker = nullptr;
    SPicker* m_notchlessPicker = nullptr;
    SPicker* m_fullscreenPicker = nullptr;
    QVBoxLayout* m_screenRows = nullptr;
    QVBoxLayout* m_logRows = nullptr;
    QPushButton* m_check = nullptr;
};
