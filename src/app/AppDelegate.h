#pragma once

#include <QObject>

#include <memory>

class NotchController;

// The composition root of the notch application: creates the one notch
// controller and runs the features' starts around its first frame.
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
    std::unique_ptr<NotchController> m_controller;
};
