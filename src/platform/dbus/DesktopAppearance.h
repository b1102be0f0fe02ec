#pragma once

#include <QObject>

#include <memory>
#include <optional>

class QDBusConnection;

// The desktop's colour scheme as the settings portal reports it
// ("org.freedesktop.appearance" "color-scheme"): read once at creation with a
// short timeout, then kept current by the portal's change signal, so a read
// never waits on the bus.
class DesktopAppearance : public QObject
{
    Q_OBJECT
public:
    enum class Scheme { noPreference = 0, dark = 1, light = 2 };

    // The session bus.
    static std::unique_ptr<DesktopAppearance> createSystem();
    // A bus of the caller's choosing (a private bus in tests).
    static std::unique_ptr<DesktopAppearance> createOnBus(const QDBusConnection& bus);

    // None when no portal answered.
    virtual std::optional<Scheme> scheme() const = 0;

signals:
    void schemeChanged();

protected:
    explicit DesktopAppearance(QObject* parent = nullptr)
        : QObject(parent)
    {}
};
