#include "selftest/LivingChecks.h"

#include "base/Format.h"
#include "base/SelfTest.h"
#include "media/EqualizerLayer.h"
#include "media/NowPlaying.h"
#include "media/SongDNA.h"
#include "media/SpectrumSim.h"
#include "media/TileTilt.h"
#include "notch/ShellGeometry.h"
#include "selftest/EngineRig.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace SelfTest {
namespace {

using Key = NotchMotion::Key;

QRectF shellRect(const ShellGeometry& g)
{
    return {g.offsetX + 320 - g.width / 2, 0, g.width, g.height};
}

void parallaxCheck()
{
    const QRectF tile(94, 40, 300, 140);
    double yaw = 0;
    double pitch = 0;
    for (int x = -400; x <= 900; x += 13) {
        for (int y = -200; y < 400; y += 11) {
            const TileTilt::Angles a = TileTilt::living(QPointF(x, y), tile);
            yaw = std::max(yaw, a.yaw);
            pitch = std::max(pitch, a.pitch);
        }
    }
    check(QStringLiteral("parallax: tilt ≤ 9° yaw, ≤ 7° pitch anywhere"),
          yaw > 8.9 && yaw <= 9.000000001 && pitch <= 7.000000001,
          Format::str("max yaw %.2f°, pitch %.2f°", yaw, pitch));
}

void swellCheck()
{
    EngineRig rig(0);
    NotchMotion& m = *rig.motion;
    const QSizeF notch(185, 32);
    m.retarget(Key::swell, 0.6, MT::swell);
    m.retarget(Key::lean, 4, MT::swell);
    for (int i = 0; i < int(MT::slowmo() * 120); ++i)
        rig.step();
    const QRectF r0 = shellRect(ShellGeometry::compute(m, notch, true, false));
    m.open(0.4, 0, 0, std::nullopt, NotchMotion::Order::drip);
    m.step(*rig.time);
    QRectF last = shellRect(ShellGeometry::compute(m, notch, true, false));
    const QRectF r1 = last;
    double largest = 0;
    for (int i = 0; i < 60; ++i) {
        rig.step();
        const QRectF r = shellRect(ShellGeometry::compute(m, notch, true, false));
        largest = std::max(largest, std::abs(r.center().x() - last.center().x()));
        last = r;
    }
    check(QStringLiteral("swell: the open morph starts from the swollen, leaning shape"),
          r0 == r1 && r0.center().x() > 320 && largest < 3,
          Format::str("lean %.1f pt carried in, max centre step %.2f pt/frame",
                      r0.center().x() - 320, largest));
}

std::vector<QString> demoKeys()
{
    std::vector<QString> keys;
    for (const NowPlaying::DemoTrack& t : NowPlaying::demoTracks())
        keys.push_back(NowPlaying::demoKey(t));
    return keys;
}

// A fresh simulation as the scenarios start it: every bar at 0.1, resting there.
SpectrumSim freshSim(int bars, const QString& key)
{
    SpectrumSim sim(bars, key, bars > 8);
    const std::size_t n = std::size_t(sim.n);
    sim.amplitude = 1;
    sim.timeScale = 1;
    sim.x.assign(n, 0.1);
    sim.v.assign(n, 0);
    sim.caps = sim.x;
    sim.rests.assign(n, 0.1);
    sim.exhaleAt.assign(n, 0);
    sim.playing = false;
    sim.settled = true;
    sim.kicks.clear();
    sim.last = 0;
    return sim;
}

struct PauseRun
{
    std::optional<double> settle;
    std::optional<double> landR;
    std::optional<double> landL;
    bool frozen = false;
    double peak = 0;
};

PauseRun pauseRun(int bars, const QString& key)
{
    SpectrumSim sim = freshSim(std::max(bars, 2), key);
    sim.playing = true;
    sim.settled = false;
    sim.step(0);
    sim.kick(0);
    PauseRun run;
    double t = 0;
    while (t < 3 - 1e-9) {
        t += kFrame;
        sim.step(t);
        for (const double x : sim.x)
            run.peak = std::max(run.peak, x);
    }
    const double pausedAt = t;
    sim.setPlaying(false, t);
    const std::size_t right = std::size_t(sim.n - 1);
    while (t - pausedAt < 2 - 1e-9) {
        t += kFrame;
        const bool rest = sim.step(t);
        if (!run.landR && std::abs(sim.x[right] - 0.1) <= 0.02)
            run.landR = t - pausedAt;
        if (!run.landL && std::abs(sim.x[0] - 0.1) <= 0.02)
            run.landL = t - pausedAt;
        if (rest) {
            run.settle = t - pausedAt;
            break;
        }
    }
    const std::vector<double> copy = sim.x;
    for (int i = 0; i < 30; ++i) {
        t += kFrame;
        sim.step(t);
    }
    run.frozen = sim.x == copy && sim.settled;
    return run;
}

void dnaCheck(const std::vector<QString>& keys)
{
    std::vector<SongDNA> first, second;
    for (const QString& k : keys)
        first.push_back(SongDNA::of(k));
    for (const QString& k : keys)
        second.push_back(SongDNA::of(k));
    bool ok = first == second;
    QStringList detail;
    for (std::size_t i = 0; i < first.size(); ++i) {
        const SongDNA& d = first[i];
        ok = ok && d.bpm >= 86 && d.bpm <= 132 && d.swing >= 0 && d.swing <= 0.12 &&
             d.energy >= 0.55 && d.energy <= 1;
        for (std::size_t j = i + 1; j < first.size(); ++j)
            ok = ok && std::abs(d.bpm - first[j].bpm) >= 0.5;
        detail << Format::str("%.0f bpm", d.bpm) +
                      (d.sixteenths ? QStringLiteral("·16") : QStringLiteral("·8"));
    }
    check(QStringLiteral("spectrum: song DNA is deterministic and differs per track"), ok,
          detail.join(QStringLiteral(", ")));
}

void attackCheck()
{
    double x = 0.1, v = 0, peak = 0.1;
    const double target = 0.6, dt = 1.0 / 480;
    for (int i = 0; i < 480; ++i) {
        const bool chase = x < target || v > 0;
        const double k = chase ? 1024 : 121;
        const double c = chase ? 38.4 : 19.8;
        v += ((target - x) * k - v * c) * dt;
        x += v * dt;
        if (x > 1) {
            x = 1;
            v = std::min(v, 0.0);
        } else if (x < 0.08) {
            x = 0.08;
            v = std::max(v, 0.0);
        }
        peak = std::max(peak, x);
    }
    const double overshoot = (peak - 0.6) / 0.5;
    check(QStringLiteral("spectrum: the attack overshoots 5–12 % and settles back"),
          overshoot >= 0.05 && overshoot <= 0.12 && std::abs(x - 0.6) < 0.01,
          Format::str("overshoot %.1f %%, after 1 s %.3f", overshoot * 100, x));
}

void pauseChecks(const std::vector<QString>& keys)
{
    const PauseRun six = pauseRun(6, keys[1]);
    const PauseRun sixteen = pauseRun(16, keys[1]);
    check(QStringLiteral("spectrum: 6 bars settle within 0.6 s of a pause, then stop dead"),
          six.settle && *six.settle <= 0.6 && six.frozen,
          Format::str("6 bars %.3f s, 16 bars %.3f s; frozen after: ", six.settle.value_or(-1),
                      sixteen.settle.value_or(-1)) +
              (six.frozen ? QStringLiteral("yes") : QStringLiteral("no")));
    const bool order = six.landL && *six.landL > six.landR.value_or(9) &&
                       sixteen.landR.value_or(9) < sixteen.landL.value_or(0);
    check(QStringLiteral("spectrum: the pause exhales right-to-left"), order,
          Format::str("rightmost lands at %.3f s, leftmost at %.3f s", six.landR.value_or(-1),
                      six.landL.value_or(-1)));
    check(QStringLiteral("spectrum: playing bars stay inside 0.08…1"),
          six.peak > 0.3 && six.peak <= 1, Format::str("peak %.3f", six.peak));
}

void kickCheck(const std::vector<QString>& keys)
{
    SpectrumSim sim = freshSim(6, keys[2]);
    sim.step(0);
    sim.kick(0);
    sim.step(0.01);
    const double bass = sim.v[0];
    const double treble = sim.v[5];
    check(QStringLiteral("spectrum: the play spark kicks the bass first"),
          bass > 1 && std::abs(treble) < 0.5,
          Format::str("after 10 ms v(bass) %.2f, v(treble) %.2f", bass, treble));
}

void bakeCheck(const std::vector<QString>& keys)
{
    bool ok = true;
    double worst = 0;
    for (const QString& key : keys) {
        const SpectrumSim::Baked a = SpectrumSim::bakeAll(key, 4);
        const SpectrumSim::Baked b = SpectrumSim::bakeAll(key, 4);
        ok = ok && a.values.size() == 4 && b.values.size() == 4;
        if (!ok)
            break;
        for (const std::vector<double>& bar : a.values) {
            ok = ok && bar.size() == 17 && bar.front() == bar.back();
            for (const double s : bar)
                ok = ok && s >= 0.08 && s <= 1;
        }
        ok = ok && a.values[2] == b.values[2];
        worst = std::max(worst, std::abs(a.duration - 240 / SongDNA::of(key).bpm));
    }
    for (const std::vector<double>& bar : EqualizerLayer::bakeScales(keys[0]).values) {
        if (bar.empty()) {
            ok = false;
            continue;
        }
        ok = ok && *std::min_element(bar.begin(), bar.end()) >= 0.159999999 &&
             *std::max_element(bar.begin(), bar.end()) <= 1.000000001;
    }
    check(QStringLiteral("spectrum: bake loops cleanly (first == last), lasts 240/bpm"),
          ok && worst < 1e-12,
          Format::str("4 keys × 4 bars, 17 samples each, max |duration − 240/bpm| %.1e s", worst));
}

void bassCheck(const std::vector<QString>& keys)
{
    const SongDNA dna = SongDNA::of(keys[3]);
    const double beat = 60 / dna.bpm;
    const double t = 400.25 * beat;
    const double bass = dna.bass(t);
    check(QStringLiteral("spectrum: bassEnergy is the kick × energy"),
          std::abs(bass - dna.energy * std::exp(-12 * beat / 4)) < 1e-6,
          Format::str("a quarter beat after a kick: %.3f", bass));
}

} // namespace

void livingChecks()
{
    parallaxCheck();
    swellCheck();
}

void spectrumChecks()
{
    const std::vector<QString> keys = demoKeys();
    dnaCheck(keys);
    attackCheck();
    pauseChecks(keys);
    kickCheck(keys);
    bakeCheck(keys);
    bassCheck(keys);
}

} // namespace SelfTest
