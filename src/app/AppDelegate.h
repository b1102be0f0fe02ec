#pragma once

#include <QObject>

#include <memory>

class NotchController;

// The composition root of the notch application: starts every service in
// its order and connects them.
class AppDelegate : public QObject
{
    Q_OBJECT
public:
    explicit AppDelegate(QObject* parent = nullptr);
    ~AppDelegate() override;

    void launched();
    NotchController* controller() const { return m_controller.get(); }

private:
    void watchScreens();

    std::unique_ptr<NotchController> m_controller;
};
