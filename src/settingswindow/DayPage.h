#pragma once

#include <QWidget>

#include <functional>

class ClipboardModel;
class QPushButton;
class SRow;
class SSwitch;
struct PageFace;

// The page of what follows the day: the meeting hourglass, today's clipboard
// history (Full only) and the Friday film of the week.
class DayPage : public QWidget
{
    Q_OBJECT
public:
    // Empty members take the application's own.
    struct Services
    {
        ClipboardModel* clipboard = nullptr;
        std::function<void()> play; // empty: WrappedWindow::show
    };

    DayPage(const PageFace& face, Services services, QWidget* parent = nullptr);
    explicit DayPage(const PageFace& face)
        : DayPage(face, Services())
    {}

    SSwitch* drainSwitch() const { return m_drain; }
    SSwitch* clipSwitch() const { return m_clip; }
    SRow* clipRow() const { return m_clipRow; }
    SSwitch* wrappedSwitch() const { return m_wrapped; }
    QPushButton* playButton() const { return m_play; }

private:
    void redraw();
    ClipboardModel& clipboard() const;

    Services m_s;
    SSwitch* m_drain = nullptr;
    SSwitch* m_clip = nullptr;
    SRow* m_clipRow = nullptr;
    SSwitch* m_wrapped = nullptr;
    QPushButton* m_play = nullptr;
};
