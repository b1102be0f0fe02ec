#include "app/AppDelegate.h"

#include "app/Features.h"
#include "notch/NotchScreen.h"
#include "platform/x11/PointerWatch.h"
#include "selftest/FrameBench.h"
#include "settingswindow/SettingsWindow.h"
#include "shell/Displays.h"
#include "shell/NotchController.h"
#include "ui/FrameDriver.h"
#include "ui/MT.h"

AppDelegate::AppDelegate(QObject* parent)
    : QObject(parent)
{}

AppDelegate::~AppDelegate() = default;

void AppDelegate::launched()
{
    // the features' windows under the notch find its screen below the shell
    NotchScreen::source() = [] { return Displays::notchScreen(); };
    MT::startObserving();
    // the toolkit's animations step on the motion's frames while it moves
    FrameDriver::installOnce();
    NotchController::benchFactory() = [](NotchHostingView* host, std::function<void(bool)> setOpen,
                                         std::function<bool()> isMoving, int cycles) {
        auto bench = std::make_unique<FrameBench>(host, std::move(setOpen), std::move(isMoving),
                                                  FrameBench::Switches::fromEnvironment(),
                                                  FrameBench::Services{});
        bench->run(cycles);
        return std::unique_ptr<QObject>(std::move(bench));
    };
    // the stash shares the controller's pointer watch
    NotchServices services = NotchServices::system();
    PointerWatch* pointer = services.pointer.get();
    m_controller = std::make_unique<NotchController>(std::move(services));
    m_controller->start();
    Features::beforeFirstFrame(*m_controller);
    // the rest waits for the closed notch's first frame, one step a turn
    m_controller->afterFirstFrame([this, pointer] {
        Features::afterFirstFrame(*m_controller);
        m_controller->afterFirstFrame([this, pointer] {
            Features::day(*m_controller);
            m_controller->afterFirstFrame(
                [this, pointer] { Features::watchers(*m_controller, pointer); });
        });
    });
}

void AppDelegate::reopen()
{
    SettingsWindow::shared().show();
}
