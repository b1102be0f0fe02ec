#pragma once

#include <QWidget>

#include <functional>
#include <optional>

class QSpinBox;
class SCard;
class SSwitch;
class WindowStash;
struct PageFace;

// The page of the screen tools: when "Done?" calls a window done, how the
// Numbers tool reads numbers, and putting a window aside on the notch.
class ScreenPage : public QWidget
{
    Q_OBJECT
public:
    // Empty members take the application's own.
    struct Services
    {
        WindowStash* stash = nullptr;                   // WindowStash::shared()
        std::function<void()> stashStart;               // the stash's start()
        std::function<void()> stashStop;                // the stash's stop()
        std::function<std::optional<QString>()> region; // the locale's territory code
    };

    ScreenPage(const PageFace& face, Services services, QWidget* parent = nullptr);
    explicit ScreenPage(const PageFace& face)
        : ScreenPage(face, Services())
    {}

    static QString numbersFooter(const std::optional<QString>& region);
    static QString windowsFooter(bool available);

    QSpinBox* quietStepper() const { return m_quiet; }
    SCard* numbersCard() const { return m_numbers; }
    SCard* windowsCard() const { return m_windows; }
    SSwitch* stashSwitch() const { return m_stash; }

    void redraw();

private:
    WindowStash& stash() const;

    Services m_s;
    QSpinBox* m_quiet = nullptr;
    SCard* m_numbers = nullptr;
    SCard* m_windows = nullptr;
    SSwitch* m_stash = nullptr;
};
