#pragma once

#include "settingswindow/PermissionProbe.h"
#include "settingswindow/SettingsView.h"
#include "settingswindow/SettingsWindow.h"

#include <QMetaObject>

#include <gtest/gtest.h>

// Permission sources whose answers the test sets; the bounded reads answer
// on the next turn of the event loop, as a bus would.
class FakeSources final : public PermissionSources
{
public:
    bool accessibilityOn = true;
    bool adapter = true;
    bool speechFound = true;
    CalendarModel::Access calendarAccess = CalendarModel::Access::granted;
    CameraAccess cameraAccess = CameraAccess::usable;
    std::optional<bool> mic = true;

    void accessibility(QObject* context, std::function<void(bool)> done) override
    {
        later(context, std::move(done), accessibilityOn);
    }
    void bluetooth(QObject* context, std::function<void(bool)> done) override
    {
        later(context, std::move(done), adapter);
    }
    void speechModel(QObject* context, std::function<void(bool)> done) override
    {
        later(context, std::move(done), speechFound);
    }
    CalendarModel::Access calendar() const override { return calendarAccess; }
    CameraAccess cameras() const override { return cameraAccess; }
    std::optional<bool> microphone() const override { return mic; }

private:
    static void later(QObject* context, std::function<void(bool)> done, bool value)
    {
        QMetaObject::invokeMethod(
            context, [done = std::move(done), value] { done(value); }, Qt::QueuedConnection);
    }
};

// A probe on fake sources in the shared probe's place, for the window's pages.
struct SharedProbe
{
    FakeSources* sources = new FakeSources;
    PermissionProbe probe{std::unique_ptr<PermissionSources>(sources)};

    SharedProbe() { PermissionProbe::replaceShared(&probe); }
    ~SharedProbe() { PermissionProbe::replaceShared(nullptr); }
};

// A test of the one settings window: it starts on fake permission sources and
// leaves the window hidden, with no search, for the next test.
class WindowTest : public testing::Test
{
protected:
    void TearDown() override
    {
        if (SettingsView* view = SettingsWindow::shared().view())
            view->setQuery({});
        if (QWidget* window = SettingsWindow::shared().window())
            window->hide();
    }

    SharedProbe probe;
};
