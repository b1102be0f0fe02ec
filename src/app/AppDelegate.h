#pragma once

#include <QObject>

#include <memory>

class NotchController;
class PointerWatch;

// The composition root of the notch application: starts every service in
// its order, creates the one notch controller and connects them.
class AppDelegate : public QObject
{
    Q_OBJECT
public:
    explicit AppDelegate(QObject* parent = nullptr);
    ~AppDelegate() override;

    void launched();
    // A second launch of the application: the settings window comes forward.
    void reopen();
    NotchController* controller() const { return m_controller.get(); }

private:
    void startKeysAndCards();
    void startDay();
    void startWatchers(PointerWatch* pointer);
    void watchScreens();
    void watchWake();

    std::unique_ptr<NotchController> m_controller;
};
