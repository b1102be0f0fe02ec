#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>

#include <functional>

// The application owns its bus name on the session bus; a second launch finds
// it taken, asks the running one to reopen and exits. `ombry --action NAME`
// asks the running one, over the same name, to run a key's action.
class SingleInstance : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.pendrel.tamrish.Application")
public:
    enum class Claim { first, handedOver, noBus };

    // What `ombry --action NAME` got from the running instance.
    struct Asked
    {
        bool ran = false;
        QString error; // plain words for the command line when it did not run
        bool operator==(const Asked&) const = default;
    };

    explicit SingleInstance(QObject* parent = nullptr);
    // On a bus of the caller's choosing (a private bus in tests).
    explicit SingleInstance(const QDBusConnection& bus, QObject* parent = nullptr);
    // Claims the name, or hands the launch over to the running instance.
    Claim claim();
    // Gives the name back, so that a new launch can start while this one ends.
    void release();

    // Asks the instance that owns the name on `bus` to run the action `name`.
    static Asked ask(const QDBusConnection& bus, const QString& name);

    std::function<void()> onReopen;

public slots:
    Q_SCRIPTABLE void Reopen();
    // Runs the key's action `name` on the next turn; an unknown name, or one
    // whose action this run does not have, answers an error.
    Q_SCRIPTABLE void Action(const QString& name);

private:
    QDBusConnection m_bus;
    bool m_owner = false;
};
