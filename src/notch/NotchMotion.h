#pragma once

#include "ui/MT.h"
#include "ui/SpringAxis.h"

#include <QObject>
#include <QSizeF>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QTimer;

// The spring engine of the notch: 27 axes evaluated in closed form, segment by
// segment, stepped by one frame timer that runs only while something moves.
// Every operation takes "now" as the later of the clock and the last step, so
// no segment ever starts before a frame that was already drawn.
class NotchMotion : public QObject
{
    Q_OBJECT
public:
    // One animated scalar: a spring toward `target` or an exponential coast.
    using Axis = SpringAxis;

    // The axes, in stepping order. `short_` is the short moment card.
    enum class Key {
        ph,
        pw,
        swell,
        stretch,
        ox,
        wobble,
        a,
        pk,
        pa,
        bulge,
        bulgeX,
        lean,
        mouth,
        pwNear,
        tall,
        touch,
        spin,
        swipeX,
        page,
        slosh,
        vol,
        lvl,
        c,
        pkText,
        bellyCarry,
        short_,
        wide
    };
    static constexpr int axisCount = 27;
    static const std::array<Key, axisCount> axes;
    static const std::array<Key, 5> railAxes; // ph, pw, pwNear, tall, c
    static Axis::RestClass restClass(Key key);

    // drip: height leads; stretch: width leads, with a belly under the outline.
    enum class Order { drip, stretch };
    Q_ENUM(Key)
    Q_ENUM(Order)

    // Frame rates of the frame timer, frames per second.
    static constexpr MT::FrameRate frameRate{80, 120, 120};
    static constexpr MT::FrameRate frameRateLowPower{30, 60, 60};

    explicit NotchMotion(QObject* parent = nullptr);
    ~NotchMotion() override;

    // Creates the frame timer, once (with BRISEL_BENCH_TIMER=1 the bench timer
    // instead). The host is the view the frames are drawn for; the timers stay
    // the engine's own.
    void start(QObject* host = nullptr);

    void open(double throwX, double entryOffset, double side, std::optional<double> speed,
              Order order);
    void close(double exitX, double exitSide, std::optional<double> phVelocity);
    void step(double t); // "step(to:)": advance every axis to time t
    void impulseDrop(bool expanded);
    void wake();

    // Single-axis operations.
    void retarget(Key key, double target, const MT::Spring& spring,
                  std::optional<double> velocity = std::nullopt);
    void set(Key key, double x, double v);
    void jump(Key key, double value);
    void kick(Key key, double dv, std::optional<MT::Spring> spring = std::nullopt);
    void coast(Key key, double velocity, double k, double stop);
    void catchAxes(const std::vector<Key>& keys);

    // Axis reads (views use `.x`).
    const Axis& axis(Key key) const { return m_axes[static_cast<int>(key)]; }
    const Axis& ph() const { return axis(Key::ph); }
    const Axis& pw() const { return axis(Key::pw); }
    const Axis& swell() const { return axis(Key::swell); }
    const Axis& stretch() const { return axis(Key::stretch); }
    const Axis& ox() const { return axis(Key::ox); }
    const Axis& wobble() const { return axis(Key::wobble); }
    const Axis& a() const { return axis(Key::a); }
    const Axis& pk() const { return axis(Key::pk); }
    const Axis& pa() const { return axis(Key::pa); }
    const Axis& bulge() const { return axis(Key::bulge); }
    const Axis& bulgeX() const { return axis(Key::bulgeX); }
    const Axis& lean() const { return axis(Key::lean); }
    const Axis& mouth() const { return axis(Key::mouth); }
    const Axis& pwNear() const { return axis(Key::pwNear); }
    const Axis& tall() const { return axis(Key::tall); }
    const Axis& touch() const { return axis(Key::touch); }
    const Axis& spin() const { return axis(Key::spin); }
    const Axis& swipeX() const { return axis(Key::swipeX); }
    const Axis& page() const { return axis(Key::page); }
    const Axis& slosh() const { return axis(Key::slosh); }
    const Axis& vol() const { return axis(Key::vol); }
    const Axis& lvl() const { return axis(Key::lvl); }
    const Axis& c() const { return axis(Key::c); }
    const Axis& pkText() const { return axis(Key::pkText); }
    const Axis& bellyCarry() const { return axis(Key::bellyCarry); }
    const Axis& short_() const { return axis(Key::short_); }
    const Axis& wide() const { return axis(Key::wide); }

    // Observed state.
    bool contentAsleep() const { return m_contentAsleep; }
    void setContentAsleep(bool asleep);
    Order order() const { return m_order; }
    void setOrder(Order order);
    double side() const { return m_side; }
    double contentSide() const { return m_contentSide; }
    void setContentSide(double side);

    // Switches the controller sets.
    bool railFlung() const { return m_railFlung; }
    void setRailFlung(bool flung)
    {
        m_railFlung = flung;
        renew();
    }
    QSizeF notch() const { return m_notch; }
    void setNotch(const QSizeF& notch)
    {
        m_notch = notch;
        renew();
    }
    bool hasNotch() const { return m_hasNotch; }
    void setHasNotch(bool has)
    {
        m_hasNotch = has;
        renew();
    }
    bool hapticsEnabled() const { return m_hapticsEnabled; }
    void setHapticsEnabled(bool enabled) { m_hapticsEnabled = enabled; }

    // Engine state.
    bool active() const { return m_active; } // moving; the frame timer would run
    double lastT() const { return m_lastT; }
    double now() const; // max(clock(), lastT)
    std::optional<double> landingX() const { return m_landingX; }
    // Names what the engine holds now: a new one after every write, never the
    // same in two engines, so whatever is worked out from one can be kept.
    quint64 serial() const { return m_serial; }
    bool hasFrameTimer() const { return m_link != nullptr; }
    bool frameTimerRunning() const;
    bool hasBenchTimer() const { return bool(m_benchTicks); }
    MT::FrameRate currentFrameRate() const;
    double frameInterval() const; // seconds between frames; 0 without a timer

    // Hooks. onSettle runs once, in order, at the next rest, then is emptied;
    // onRest runs at every rest; onPhLand once when ph lands at 0.
    std::vector<std::function<void()>> onSettle;
    std::function<void()> onRest;
    std::function<void()> onPhLand;
    // The engine's time source, seconds; tests replace it.
    std::function<double()> clock;

signals:
    void axisChanged(NotchMotion::Key key);
    void contentAsleepChanged();
    void orderChanged();
    void sideChanged();
    void contentSideChanged();
    // After every step that wrote anything, and after every single-axis write.
    void changed();

private:
    Axis& mut(Key key) { return m_axes[static_cast<int>(key)]; }
    void write(Key key, const Axis& axis);
    void renew(); // a new serial
    void setSide(double side);
    void storeSide(double side);
    void rest(double t);
    void placeAt(Key key, double value, double t);
    void tick();
    // One frame at time t: the motion's step, then the toolkit's animations.
    void frame(double t, int intervalMs);
    void applyFrameRate();

    std::array<Axis, axisCount> m_axes;
    bool m_contentAsleep = false;
    Order m_order = Order::drip;
    double m_side = 0; // sign names the side of the last open or close
    double m_contentSide = 0;
    bool m_railFlung = false;
    QSizeF m_notch{185, 32}; // points
    bool m_hasNotch = true;
    bool m_hapticsEnabled = true;
    double m_lastT = 0; // target time of the last frame
    bool m_active = false;
    quint64 m_serial = 0;
    std::map<Key, double> m_lastKick;
    std::optional<double> m_landingX;     // the open's throw, for the landing haptic
    std::unique_ptr<QTimer> m_link;       // the frame timer
    QMetaObject::Connection m_benchTicks; // the bench's clock in place of the frame timer
    QMetaObject::Connection m_envObserver;
};
