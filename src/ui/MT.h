#pragma once

#include "platform/Haptics.h"

#include <QColor>
#include <QObject>
#include <QRectF>
#include <QSet>
#include <QString>

#include <array>
#include <optional>

class SystemMotion;

// The motion tokens: every spring, curve, frame-rate range and shared visual
// constant, and the motion environment they obey (temperament, reduced
// motion, low power, slow motion and the diagnostic switches).
namespace MT {

enum class Temperament { lively, calm, still };
QString toRaw(Temperament t);
Temperament temperamentFromRaw(const QString& raw); // unknown gives lively
inline constexpr std::array<Temperament, 3> allTemperaments{Temperament::lively, Temperament::calm,
                                                            Temperament::still};

enum class DetentAxis { skip, volume, turn };

// A damped spring given by its response (seconds of one undamped period) and
// damping ratio.
struct Spring
{
    double response = 0.22;
    double dampingRatio = 1.0;

    static Spring fromPhysics(double mass, double stiffness, double damping);
    double stiffness() const; // for unit mass
    double damping() const;   // for unit mass
    bool operator==(const Spring&) const = default;
};

// An animation curve: a spring animation or a timing curve with a duration.
struct Anim
{
    enum class Kind { spring, interactiveSpring, easeIn, easeOut, easeInOut, linear };
    Kind kind = Kind::linear;
    double response = 0; // springs: seconds
    double damping = 0;  // springs: damping fraction
    double blend = 0;    // springs: blend duration, seconds
    double duration = 0; // timing curves: seconds
    double speed = 1;    // playback speed; 1 / slowmo after MT::anim

    static constexpr Anim spring(double r, double d, double b = 0)
    {
        return {Kind::spring, r, d, b, 0, 1};
    }
    static constexpr Anim interactive(double r, double d, double b)
    {
        return {Kind::interactiveSpring, r, d, b, 0, 1};
    }
    static constexpr Anim curve(Kind k, double seconds) { return {k, 0, 0, 0, seconds, 1}; }
    bool isSpring() const { return kind == Kind::spring || kind == Kind::interactiveSpring; }
    bool operator==(const Anim&) const = default;
};

struct FrameRate
{
    double minimum = 0;
    double maximum = 0;
    double preferred = 0;
    bool operator==(const FrameRate&) const = default;
};

// ---- motion environment ----
Temperament temperament();
bool reduceMotion();
bool lowPower();
double slowmo();
bool log();
bool demo();
std::optional<int> demoHover();
bool glassOff();
const QSet<QString>& hide();
inline bool hidden(const QString& layer)
{
    return hide().contains(layer);
}

// Posts envChanged() on the motion environment's notifier.
class Notifier : public QObject
{
    Q_OBJECT
public:
    static Notifier& shared();
signals:
    void envChanged();

private:
    using QObject::QObject;
};

void startObserving();
void setTemperament(Temperament t);
// The self-test's reset: held in memory, nothing stored, nothing posted.
void resetForSelfTest(Temperament t, bool reduce);
// Tests: the desktop source, and whether it came from the system.
void setSystemSource(SystemMotion* source);
bool forceReduce();
bool systemReduceMotion();

// ---- environment parsing, pure ----
double parseSlowmo(const std::optional<QString>& raw);
std::optional<int> parseDemoHover(const std::optional<QString>& raw);
QSet<QString> parseHide(const std::optional<QString>& raw);

// ---- adapters ----
Anim anim(const Anim& a);
// The spring itself, or the calm one under reduced motion.
const Spring& live(const Spring& s);
// The throttles return whether the haptic played; `now` is the media clock.
bool detent(Haptics::Pattern pattern, DetentAxis axis);
bool detentAt(Haptics::Pattern pattern, DetentAxis axis, double now);
bool haptic(Haptics::Pattern pattern);
bool hapticAt(Haptics::Pattern pattern, double now);
void resetHapticThrottles();
double shellClear(const QRectF& outer, const QRectF& inner);

// ---- hover tuning ----
namespace Hover {
// The five pointer knobs, at their defaults.
struct Tuning
{
    double openDelay = 0.15; // s
    double restSpeed = 120;  // pt/s
    double tau = 0.15;       // s
    double g0 = 12;
    double s0 = 250; // pt/s
    bool operator==(const Tuning&) const = default;
};
// Puts the tuning in force without reading or writing the settings (the
// self-test's fixture); the next reload reads the settings again.
void setLive(const Tuning& tuning);
double openDelay();
double restSpeed();
double tau();
double g0();
double s0();
void reload();
void reloadAll(); // the advanced settings page re-reads all five
double tuned(const QString& key, double fallback);
double storedValue(const QString& key, double fallback, double lo, double hi);
inline constexpr std::array<double, 4> openDelayChoices{0.1, 0.15, 0.25, 0.4};
inline constexpr std::array<double, 3> restSpeedChoices{80, 120, 160};
inline constexpr std::array<double, 4> tauChoices{0.1, 0.15, 0.2, 0.25};
inline constexpr std::array<double, 4> g0Choices{9, 12, 16, 20};
inline constexpr std::array<double, 3> s0Choices{150, 250, 400};
} // namespace Hover

// ---- springs ----
inline constexpr Spring calm{0.22, 1.0};
inline constexpr Spring openH{0.36, 0.70};
inline constexpr Spring openW{0.48, 0.64};
inline constexpr Spring closeH{0.30, 1.0};
inline constexpr Spring closeW{0.24, 1.0};
namespace Morph {
inline constexpr Spring openH{0.46, 0.68};
inline constexpr Spring openW{0.30, 0.66};
inline constexpr Spring closeH{0.22, 1.0};
inline constexpr Spring closeW{0.32, 1.0};
} // namespace Morph
inline constexpr Spring swell{0.28, 0.80};
inline constexpr Spring swellRelease{0.50, 0.60};
inline constexpr Spring stretch{0.20, 0.90};
inline constexpr Spring bloom{0.55, 0.86};
inline constexpr Spring wobble{0.32, 0.35};
inline constexpr Spring hero{0.50, 0.78};
inline constexpr Spring contentIn{0.50, 0.88};
inline constexpr Spring contentOut{0.14, 1.0};
inline constexpr Spring wingsOut{0.50, 0.65};
inline constexpr Spring wingsIn{0.32, 1.0};
inline constexpr Spring peekIn{0.44, 0.72};
inline constexpr Spring peekOut{0.34, 1.0};
inline constexpr Spring skipCancelSpring{0.32, 0.72};
const Spring& skipFlingSpring(); // mass 1, stiffness 260, damping 26
inline constexpr Spring pager{0.42, 0.86};
inline constexpr Spring slosh{0.32, 0.22};
inline constexpr Spring volWall{0.25, 0.50};
inline constexpr Spring upright{0.55, 0.82};
inline constexpr Spring touchSpring{0.25, 1.0};
inline constexpr Spring tallSpring{0.42, 0.78};
inline constexpr Spring forceRelease{0.28, 0.62};
namespace Force {
inline constexpr Spring holdSwellSpring{0.22, 1.0};
} // namespace Force
namespace Short {
inline constexpr Spring grow{0.40, 0.86};
} // namespace Short

// ---- animations ----
inline constexpr Anim pressDown = Anim::spring(0.14, 0.70);
inline constexpr Anim pressUp = Anim::spring(0.38, 0.45);
inline constexpr Anim pill = Anim::spring(0.28, 0.77);
inline constexpr Anim cardIn = Anim::spring(0.42, 0.78);
inline constexpr Anim cardOut = Anim::curve(Anim::Kind::easeIn, 0.16);
inline constexpr Anim glyphRise = Anim::spring(0.42, 1.0);
inline constexpr Anim flipIn = Anim::spring(0.30, 0.80);
inline constexpr Anim focusIn = Anim::spring(0.50, 0.82);
inline constexpr Anim numeric = Anim::spring(0.45, 1.0);
inline constexpr Anim palette = Anim::spring(1.1, 1.0);
inline constexpr Anim shelfShift = Anim::spring(0.25, 0.80);
inline constexpr Anim dissolve = Anim::spring(0.36, 0.80);
inline constexpr Anim ripple = Anim::curve(Anim::Kind::easeOut, 0.5);
inline constexpr Anim dockMag = Anim::interactive(0.22, 0.86, 0.25);
inline constexpr Anim clearSweep = Anim::spring(0.32, 0.85);
inline constexpr Anim parallaxRelease = Anim::spring(0.55, 0.58);
inline constexpr Anim tiltFollow = Anim::interactive(0.18, 0.86, 0.25);
inline constexpr Anim halo = Anim::spring(0.18, 0.85);
inline constexpr Anim blob = Anim::spring(0.25, 0.80);
inline constexpr Anim glassSplit = Anim::spring(0.35, 0.78);
inline constexpr Anim sink = Anim::spring(0.50, 0.62);
inline constexpr Anim rimScrub = Anim::spring(0.25, 0.90);
inline constexpr Anim rimJump = Anim::spring(0.50, 0.85);
inline constexpr Anim rimDim = Anim::curve(Anim::Kind::easeOut, 0.9);
inline constexpr Anim embers = Anim::curve(Anim::Kind::easeOut, 0.9);
inline constexpr Anim inkBloom = Anim::spring(0.95, 0.90);
inline constexpr Anim inkFade = Anim::curve(Anim::Kind::easeInOut, 0.3);
inline constexpr Anim sweep = Anim::curve(Anim::Kind::easeInOut, 0.55);
inline constexpr Anim prompterFollow = Anim::curve(Anim::Kind::easeOut, 0.35);
inline constexpr Anim prompterNudge = Anim::curve(Anim::Kind::easeOut, 0.25);

// ---- other constants ----
namespace Hero {
double wingRadius(); // 6 with the noir look, else 5
double cardRadius(); // 10 with the noir look, else 12
} // namespace Hero
namespace L {
double openRadius(); // 24 with the noir look, else 26
} // namespace L
namespace Charge {
QColor green();
inline constexpr std::array<int, 2> lowMarks{20, 10};
} // namespace Charge
namespace Interior {
inline constexpr FrameRate frameRate{15, 24, 24};
} // namespace Interior
namespace Eq {
inline constexpr FrameRate fps{15, 30, 30};
inline constexpr FrameRate fpsLowPower{10, 24, 24};
inline constexpr std::array<double, 4> stillFallback{0.62, 0.92, 0.46, 0.74};
} // namespace Eq
namespace Drop {
inline constexpr std::array<double, 4> shake{-5, 4, -2, 0};
inline constexpr std::array<double, 2> antsDash{6, 4};
} // namespace Drop
namespace Pal {
inline constexpr std::array<double, 3> deepL{0.17, 0.145, 0.12};
} // namespace Pal
namespace Content {
inline constexpr std::array<double, 3> controls{0.26, 0.29, 0.32};
} // namespace Content

} // namespace MT
