#pragma once

#include "platform/dbus/DesktopAppearance.h"

#include <QColor>
#include <QObject>

#include <memory>
#include <optional>

// Whether the application looks light: the desktop's colour scheme, or with
// no preference the lightness of the application palette's window colour.
// The aura dims itself in the light appearance.
class Appearance : public QObject
{
    Q_OBJECT
public:
    static Appearance& shared(); // on the session bus's portal
    // No source reads the palette alone.
    explicit Appearance(std::unique_ptr<DesktopAppearance> source, QObject* parent = nullptr);
    ~Appearance() override;

    bool isLight() const;
    static bool isLightFrom(std::optional<DesktopAppearance::Scheme> scheme,
                            const QColor& windowColor);

signals:
    void isLightChanged();

private:
    std::unique_ptr<DesktopAppearance> m_source;
    bool m_last = false;
};
