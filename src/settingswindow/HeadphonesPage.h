#pragma once

#include <QWidget>

#include <functional>

class SSwitch;
struct PageFace;

// The page of what the headphones let through: the house's sounds, and
// answering alerts with the head.
class HeadphonesPage : public QWidget
{
    Q_OBJECT
public:
    // Empty members take the application's own.
    struct Services
    {
        std::function<void()> earsOn;  // HouseEars::turnOn()
        std::function<void()> earsOff; // HouseEars::stop(): the "ears" sink and the watch go
        std::function<void()> headOn;  // HeadNod::shared().turnOn()
    };

    HeadphonesPage(const PageFace& face, Services services, QWidget* parent = nullptr);
    explicit HeadphonesPage(const PageFace& face)
        : HeadphonesPage(face, Services())
    {}

    SSwitch* earsSwitch() const { return m_ears; }
    SSwitch* headSwitch() const { return m_head; }

private:
    void redraw();

    Services m_s;
    SSwitch* m_ears = nullptr;
    SSwitch* m_head = nullptr;
};
