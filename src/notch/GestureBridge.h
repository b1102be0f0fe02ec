#pragma once

#include "notch/NotchState.h"

#include <QObject>

#include <functional>
#include <optional>

// The one way the notch's views reach the controller: the panel's vertical
// drag drives the rail, and a few controls switch the page, unfurl the tall
// detent, leave the short card or step aside. Views call the hooks; the
// controller fills them once at start and decides. Every hook starts as a
// closure that does nothing, so views may call them before that.
class GestureBridge : public QObject
{
    Q_OBJECT
public:
    explicit GestureBridge(QObject* parent = nullptr);

    std::function<void()> onRailBegan = [] {};
    std::function<void(double)> onRailMoved = [](double) {}; // pt since the last call
    std::function<void(double)> onRailEnded = [](double) {}; // release velocity, pt/s
    std::function<void(NotchState::Tab)> onTab = [](NotchState::Tab) {};
    std::function<void()> onUnfurl = [] {};
    std::function<void()> onCards = [] {};
    std::function<void()> onStepAside = [] {};

    // One change of the panel's drag, with its vertical translation.
    void drag(double translationY);
    // The end of that drag. The predicted end lies about a quarter second
    // ahead (the view's translation plus its velocity × 0.25), so the release
    // velocity is four times the distance still to go.
    void dragEnded(double translationY, double predictedEndTranslationY);

    bool dragging() const { return m_lastY.has_value(); }

private:
    std::optional<double> m_lastY; // the drag's last vertical translation
};
