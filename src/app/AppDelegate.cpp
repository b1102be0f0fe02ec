#include "app/AppDelegate.h"

#include "shell/Displays.h"
#include "shell/MT.h"
#include "shell/NotchController.h"
#include "shell/ShellDoctor.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

AppDelegate::AppDelegate(QObject* parent)
    : QObject(parent)
{
}

AppDelegate::~AppDelegate() = default;

void AppDelegate::launched()
{
    MT::startObserving();
    m_controller = std::make_unique<NotchController>();
    m_controller->start();
    QPointer<NotchController> controller(m_controller.get());
    ShellDoctor::shared().runNow = [controller] {
        if (controller)
            controller->doctor(QStringLiteral("Checked by hand"));
    };
    Displays::onPrefsChanged() = [controller] {
        if (controller)
            controller->displaysChanged();
    };
    watchScreens();
}

void AppDelegate::watchScreens()
{
    const auto changed = [this] {
        if (m_controller)
            m_controller->displaysChanged();
    };
    const auto follow = [this, changed](QScreen* s) {
        connect(s, &QScreen::geometryChanged, this, changed);
        connect(s, &QScreen::availableGeometryChanged, this, changed);
    };
    for (QScreen* s : QGuiApplication::screens())
        follow(s);
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [follow, changed](QScreen* s) {
        follow(s);
        changed();
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, changed);
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, changed);
}
