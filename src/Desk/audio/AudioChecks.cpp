#include "Desk/audio/AudioChecks.h"

#include "Desk/audio/AudioBits.h"
#include "Desk/audio/HeadRules.h"
#include "Desk/audio/HoldRules.h"
#include "Desk/audio/HouseEarsRules.h"
#include "Desk/audio/MicRules.h"
#include "Desk/audio/SoundWatch.h"
#include "pills/PillContent.h"

#include <QDateTime>

#include <cmath>
#include <set>

namespace IdeasMoreSelfTest {

void microphone(const SelfTest::Reporter& report)
{
    using Tries = std::vector<std::optional<quint32>>;
    const bool ok = MicRules::tries(42, false) == Tries{42, std::nullopt} &&
                    MicRules::tries(42, true) == Tries{42} &&
                    MicRules::tries(std::nullopt, false) == Tries{std::nullopt};
    report(QStringLiteral("ideas 1: the mic — the Mac's own first, then the default input; House "
                          "ears never a headset's"),
           ok, {});
}

void houseSounds(const SelfTest::Reporter& report)
{
    using E = HouseEarsRules::Event;
    const std::pair<const char*, std::optional<E>> table[] = {
        {"door_bell", E::doorbell},  {"doorbell", E::doorbell},    {"knock", E::knock},
        {"baby_crying", E::baby},    {"smoke_detector", E::alarm}, {"fire_alarm", E::alarm},
        {"car_alarm", std::nullopt}, {"speech", std::nullopt},     {"crying_sobbing", std::nullopt},
    };
    QStringList wrong;
    for (const auto& [label, want] : table)
        if (HouseEarsRules::event(QLatin1String(label)) != want)
            wrong << QLatin1String(label);
    HouseEarsRules::Gate gate;
    const QDateTime t0 = QDateTime::fromSecsSinceEpoch(1000000, Qt::UTC);
    const std::optional<E> first = gate.window({E::doorbell}, t0);
    const std::optional<E> again = gate.window({E::doorbell}, t0.addSecs(5));
    const std::optional<E> alarmOnce = gate.window({E::alarm}, t0.addSecs(6));
    const std::optional<E> alarmTwice = gate.window({E::alarm}, t0.addSecs(7));
    const bool ok =
        wrong.isEmpty() && first == E::doorbell && !again && !alarmOnce && alarmTwice == E::alarm;
    report(QStringLiteral("ideas 3: the doorbell, a knock, the baby, an alarm (not a car's); once "
                          "a minute; an alarm only heard twice"),
           ok, wrong.join(u' '));
}

void classifierLabels(const SelfTest::Reporter& report)
{
    using E = HouseEarsRules::Event;
    const QStringList labels = SoundWatch::labels();
    std::set<E> covered;
    QStringList candidates;
    for (const QString& label : labels) {
        if (const std::optional<E> e = HouseEarsRules::event(label))
            covered.insert(*e);
        const QString lower = label.toLower();
        for (const char* word : {"door", "bell", "knock", "baby", "alarm", "smoke"})
            if (lower.contains(QLatin1String(word))) {
                candidates << label;
                break;
            }
    }
    report(QStringLiteral("ideas 3: Apple's built-in classifier has a label for each of the four "
                          "sounds"),
           covered == std::set<E>{E::doorbell, E::knock, E::baby, E::alarm}, candidates.join(u' '));
}

void nods(const SelfTest::Reporter& report)
{
    const auto series = [](auto pitch, auto yaw) {
        std::vector<HeadSample> out;
        for (int i = 0; i <= 60; ++i) {
            const double t = i * 0.02;
            out.push_back({t, pitch(t), yaw(t)});
        }
        return out;
    };
    const auto wave = [](double amplitude) {
        return [amplitude](double t) { return amplitude * std::sin(2 * M_PI * t / 0.6); };
    };
    const auto fixed = [](double v) { return [v](double) { return v; }; };
    const auto lookDown = [](double t) {
        return t < 0.6 ? -0.3 * t / 0.6 : (t - 0.6) * 0.3 / 0.6 - 0.3;
    };
    const std::optional<HeadGesture> nod = HeadRules::gesture(series(wave(0.2), fixed(0.01)));
    const std::optional<HeadGesture> shake = HeadRules::gesture(series(fixed(0), wave(0.25)));
    const std::optional<HeadGesture> look = HeadRules::gesture(series(lookDown, fixed(0)));
    const auto described = [](const std::optional<HeadGesture>& g) {
        if (!g)
            return SelfTest::optionalOf(std::nullopt);
        return SelfTest::optionalOf(*g == HeadGesture::yes ? QStringLiteral("HeadGesture.yes")
                                                           : QStringLiteral("HeadGesture.no"));
    };
    const bool ok = nod == HeadGesture::yes && shake == HeadGesture::no && !look &&
                    HeadRules::swings({0, 0.2, -0.2, 0.2}, 0.12) == 3;
    report(QStringLiteral("ideas 13: a nod is yes, a shake is no, looking down at the keyboard and "
                          "back is nothing"),
           ok, described(nod) + u' ' + described(shake) + u' ' + described(look));
}

void headAnswers(const SelfTest::Reporter& report)
{
    using Action = NotePill::Action;
    const Action none = Action::of(Action::Kind::none);
    const Action copy = Action::copy(QStringLiteral("a"));
    const bool ok = none == Action::of(Action::Kind::none) && !(copy == none) &&
                    !Pills::isActionable(PillContent{NotePill{.action = none}}) &&
                    Pills::isActionable(PillContent{NotePill{.action = copy}});
    report(QStringLiteral("ideas 13: only a pill that does something is answered by the head"), ok,
           {});
}

void holdMusic(const SelfTest::Reporter& report)
{
    const auto music = [](HoldRules::State& s) { return s.window(0.9, 0.1, 0.5); };
    const auto voice = [](HoldRules::State& s) { return s.window(0.05, 0.9, 0.5); };
    HoldRules::State first;
    bool early = false;
    for (int i = 0; i < 40; ++i)
        early = music(first) || early;
    bool picked = false;
    for (int i = 0; i < 6; ++i)
        picked = voice(first) || picked;
    HoldRules::State second;
    bool announced = false;
    for (int i = 0; i < 40; ++i)
        announced = music(second) || announced;
    for (int i = 0; i < 3; ++i)
        announced = voice(second) || announced;
    report(QStringLiteral("ideas 10: music then a voice for 2.5 s is someone picking up; a 1.5 s "
                          "announcement isn't"),
           !early && picked && !announced, {});
}

void mixing(const SelfTest::Reporter& report)
{
    // four stereo frames, every left sample 1 and every right one 0
    const AudioBuffer stereo{.rate = 48000,
                             .channels = 2,
                             .layout = AudioBuffer::Layout::interleaved,
                             .samples = {1, 0, 1, 0, 1, 0, 1, 0}};
    std::optional<AudioBuffer> mono = AudioBits::mono(stereo);
    bool ok = mono && mono->channels == 1 && mono->frames() == 4;
    if (ok) {
        for (const float s : mono->samples)
            ok = ok && std::fabs(s - 0.5f) <= 1e-6f;
        std::fill(mono->samples.begin(), mono->samples.end(), 0.1f);
        ok = ok && std::fabs(AudioBits::db(*mono) - -20.0f) <= 0.01f;
    }
    report(QStringLiteral("ears: two channels become one (their mean), loudness in dB (0.1 is "
                          "−20 dB)"),
           ok, {});
}

} // namespace IdeasMoreSelfTest
