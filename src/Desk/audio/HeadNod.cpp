#include "Desk/audio/HeadNod.h"

#include "Desk/audio/AudioDevices.h"
#include "base/Clock.h"
#include "base/Defaults.h"
#include "base/Guarded.h"
#include "pills/PillContent.h"
#include "pills/TovoPills.h"

#include <QCoreApplication>

HeadNod& HeadNod::shared()
{
    static HeadNod* nod = new HeadNod({}, QCoreApplication::instance());
    return *nod;
}

HeadNod::HeadNod(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_manager(HeadMotionSource::create())
{
    if (!m_services.tapCurrent)
        m_services.tapCurrent = [] { TovoPills::shared().tapCurrent(); };
    if (!m_services.dismiss)
        m_services.dismiss = [] { TovoPills::shared().dismiss(); };
    if (!m_services.offer)
        m_services.offer = [](const NotePill& pill, double seconds) {
            TovoPills::shared().offer(PillContent{pill}, seconds);
        };
}

HeadNod::~HeadNod()
{
    if (m_armed)
        m_manager->stop();
}

double HeadNod::now() const
{
    return m_services.now ? m_services.now() : Clock::now();
}

void HeadNod::pill(bool actionable)
{
    const Defaults& settings = m_services.settings ? *m_services.settings : Defaults::standard();
    const bool ready =
        actionable && settings.boolOr(QStringLiteral("head.on"), false) &&
        m_manager->authorization() == HeadMotionSource::Authorization::granted &&
        m_manager->available() &&
        (m_services.headphonesOn ? m_services.headphonesOn() : AudioDevices::headphonesOn());
    if (ready) {
        arm();
        return;
    }
    if (!m_armed)
        return;
    // the reference stays: the next arming clears it
    m_armed = false;
    m_manager->stop();
    m_samples.clear();
}

void HeadNod::arm()
{
    // every new actionable pill starts from a fresh reference
    m_samples.clear();
    m_reference.reset();
    if (m_armed)
        return;
    m_armed = true;
    m_manager->start(guarded(this, &HeadNod::sample));
}

void HeadNod::sample(const HeadMotionUpdate& update)
{
    if (!m_armed || !update.attitude)
        return;
    if (!m_reference)
        m_reference = update.attitude;
    const HeadRules::Angles angles = HeadRules::relative(*m_reference, *update.attitude);
    m_samples.push_back({update.t, angles.pitch, angles.yaw});
    std::erase_if(m_samples, [&update](const HeadSample& s) { return update.t - s.t > keep; });
    const double at = now();
    if (at <= m_quietUntil)
        return;
    const std::optional<HeadGesture> gesture = HeadRules::gesture(m_samples);
    if (!gesture)
        return;
    m_quietUntil = at + quiet;
    m_samples.clear();
    switch (*gesture) {
    case HeadGesture::yes:
        m_services.tapCurrent();
        break;
    case HeadGesture::no:
        m_services.dismiss();
        break;
    }
}

void HeadNod::turnOn()
{
    if (!m_manager->available()) {
        // nothing here could nod: say so rather than look switched on
        m_services.offer({.id = QStringLiteral("head"),
                          .title = QStringLiteral("Head nods aren't available"),
                          .line = QStringLiteral("No headphones here report head motion"),
                          .symbol = QStringLiteral("headphones"),
                          .rank = 1,
                          .keepText = true},
                         6);
        return;
    }
    if (m_manager->authorization() != HeadMotionSource::Authorization::notAsked)
        return;
    // starting the updates is what raises the system's prompt
    m_manager->ask();
    m_manager->start([](const HeadMotionUpdate&) {});
    WorkQueue& queue = m_services.queue ? *m_services.queue : WorkQueue::main();
    m_askStop = queue.after(askFor, this, [this] {
        if (!m_armed)
            m_manager->stop();
    });
}
