#pragma once

#include <QObject>

#include <functional>

// The application owns its bus name on the session bus; a second launch finds
// it taken, asks the running one to reopen and exits.
class SingleInstance : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.pendrel.tamrish.Application")
public:
    enum class Claim { first, handedOver, noBus };

    explicit SingleInstance(QObject* parent = nullptr);
    // Claims the name, or hands the launch over to the running instance.
    Claim claim();
    // Gives the name back, so that a new launch can start while this one ends.
    void release();

    std::function<void()> onReopen;

public slots:
    Q_SCRIPTABLE void Reopen();

private:
    bool m_owner = false;
};
