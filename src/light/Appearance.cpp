#include "light/Appearance.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPalette>

Appearance& Appearance::shared()
{
    static Appearance* instance =
        new Appearance(DesktopAppearance::createSystem(), QCoreApplication::instance());
    return *instance;
}

Appearance::Appearance(std::unique_ptr<DesktopAppearance> source, QObject* parent)
    : QObject(parent)
    , m_source(std::move(source))
{
    m_last = isLight();
    if (!m_source)
        return;
    connect(m_source.get(), &DesktopAppearance::schemeChanged, this, [this] {
        const bool light = isLight();
        if (light == m_last)
            return;
        m_last = light;
        emit isLightChanged();
    });
}

Appearance::~Appearance() = default;

bool Appearance::isLight() const
{
    const QColor window = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                              ? QGuiApplication::palette().color(QPalette::Window)
                              : QColor(Qt::black);
    return isLightFrom(m_source ? m_source->scheme() : std::nullopt, window);
}

bool Appearance::isLightFrom(std::optional<DesktopAppearance::Scheme> scheme,
                             const QColor& windowColor)
{
    if (scheme == DesktopAppearance::Scheme::light)
        return true;
    if (scheme == DesktopAppearance::Scheme::dark)
        return false;
    return windowColor.lightnessF() > 0.5;
}
