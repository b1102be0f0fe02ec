#include "privacy/Battery.h"

#include "base/Env.h"
#include "base/Log.h"
#include "platform/dbus/PowerSource.h"

#include <QTimer>

#include <cmath>

Battery::Battery(QObject* parent)
    : Battery(PowerSource::shared(), parent)
{}

Battery::Battery(std::unique_ptr<PowerSource> source, QObject* parent)
    : Battery(*source, parent)
{
    m_owned = std::move(source);
}

Battery::Battery(PowerSource& source, QObject* parent)
    : QObject(parent)
    , m_source(&source)
{
    // Every read counts, not only the charger's switches: a discharge must reach the low moments.
    connect(m_source, &PowerSource::readingChanged, this, &Battery::refresh);
    refresh();
    armDemos();
}

Battery::~Battery() = default;

Battery::Edges Battery::edges(const Reading& prev, const Reading& now)
{
    Edges e{.charge = now.onAC && !prev.onAC};
    if (now.charging || now.onAC || !prev.level || !now.level)
        return e;
    if (*prev.level >= 10 && *now.level < 10)
        e.low = 10;
    else if (*prev.level >= 20 && *now.level < 20)
        e.low = 20;
    return e;
}

void Battery::refresh()
{
    const PowerSource::Reading r = m_source->reading();
    if (!r.available)
        return;
    const Reading now{.level = r.level, .charging = r.charging, .onAC = r.onAC};
    setLevel(now.level);
    setCharging(now.charging);
    setOnAC(now.onAC);
    if (m_last) {
        const Edges e = edges(*m_last, now);
        if (e.charge)
            fireCharge();
        if (e.low)
            fireLow(*e.low);
    }
    m_last = now;
}

void Battery::setLevel(std::optional<int> level)
{
    if (m_level == level)
        return;
    m_level = level;
    emit levelChanged();
    emit changed();
}

void Battery::setCharging(bool charging)
{
    if (m_charging == charging)
        return;
    m_charging = charging;
    emit chargingChanged();
    emit changed();
}

void Battery::setOnAC(bool onAC)
{
    if (m_onAC == onAC)
        return;
    m_onAC = onAC;
    emit onACChanged();
    emit changed();
}

void Battery::setLowEvent(int threshold)
{
    if (m_lowEvent == threshold)
        return;
    m_lowEvent = threshold;
    emit lowEventChanged();
    emit changed();
}

void Battery::fireCharge()
{
    m_chargeEvent = QUuid::createUuid();
    emit chargeEventChanged();
    emit changed();
    Log::line("[battery]", QStringLiteral("plug-in, level ") +
                               (m_level ? QString::number(*m_level) : QStringLiteral("—")));
    if (onCharge)
        onCharge();
}

void Battery::fireLow(int threshold)
{
    setLowEvent(threshold);
    Log::line("[battery]", QStringLiteral("low %1%").arg(threshold));
    if (onLow)
        onLow(threshold);
}

void Battery::armDemos()
{
    const auto seconds = [](const char* name) -> std::optional<double> {
        const std::optional<QString> text = Env::value(name);
        bool ok = false;
        const double value = text ? text->trimmed().toDouble(&ok) : 0;
        if (!ok || !std::isfinite(value))
            return std::nullopt;
        return value;
    };
    if (const auto charge = seconds("BRISEL_DEMO_CHARGE"))
        QTimer::singleShot(int(std::max(0.0, *charge) * 1000), this, [this] { fireCharge(); });
    if (const auto low = seconds("BRISEL_DEMO_LOW"))
        QTimer::singleShot(int(std::max(0.0, *low) * 1000), this, [this] { fireLow(10); });
}
