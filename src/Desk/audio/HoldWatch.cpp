#include "Desk/audio/HoldWatch.h"

#include "Desk/audio/HoldRules.h"
#include "Desk/audio/SystemAudio.h"
#include "Desk/phone/PhoneLink.h"
#include "pills/PillContent.h"
#include "pills/TovoPills.h"
#include "privacy/CallBar.h"

#include <QCoreApplication>

#include <mutex>

namespace {

const QString kKey = QStringLiteral("hold");

// The state of one watch, shared with the classifier's worker thread.
struct HoldBox
{
    std::mutex lock;
    HoldRules::State state;
};

double confidence(const SoundWatch::Labels& labels, const char* label)
{
    const auto it = labels.find(QLatin1String(label));
    return it == labels.end() ? 0 : it->second;
}

} // namespace

HoldWatch& HoldWatch::shared()
{
    static HoldWatch* watch = new HoldWatch({}, QCoreApplication::instance());
    return *watch;
}

HoldWatch::HoldWatch(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    if (!m_services.addSystem)
        m_services.addSystem = [](const QString& key, Sink sink) {
            return SystemAudio::shared().add(key, std::move(sink));
        };
    if (!m_services.removeSystem)
        m_services.removeSystem = [](const QString& key) { SystemAudio::shared().remove(key); };
    if (!m_services.tell)
        m_services.tell = [](PhoneEvent event, const QString& title, const QString& body) {
            PhoneLink::shared().tell(event, title, body);
        };
    if (!m_services.callName)
        m_services.callName = []() -> std::optional<QString> {
            if (const std::optional<CallBar::Call>& call = CallBar::shared().call())
                return call->name;
            return std::nullopt;
        };
}

// the watch goes first, so no window reaches a handler that is gone
HoldWatch::~HoldWatch() = default;

void HoldWatch::toolTapped()
{
    if (m_watching) {
        stop();
        say(QStringLiteral("Stopped waiting"), {}, NotePill::Tint::plain);
        return;
    }
    std::unique_ptr<SoundWatch> watch = SoundWatch::make(0.5);
    if (!watch) {
        // nothing could listen: say so rather than look started
        say(QStringLiteral("Waiting on hold isn't available"),
            QStringLiteral("No sound classifier is installed on this system"),
            NotePill::Tint::plain);
        return;
    }
    auto box = std::make_shared<HoldBox>();
    watch->setOnWindow([this, box](const SoundWatch::Labels& labels) {
        bool picked = false;
        {
            const std::lock_guard guard(box->lock);
            picked = box->state.window(confidence(labels, "music"), confidence(labels, "speech"),
                                       windowSeconds);
        }
        if (picked)
            QMetaObject::invokeMethod(
                this, [this] { pickedUp(); }, Qt::QueuedConnection);
    });
    if (!m_services.addSystem(kKey, watch->sink())) {
        say(QStringLiteral("Ombry can't hear this computer's sound"),
            QStringLiteral("The sound server gives no recording of the output"),
            NotePill::Tint::amber);
        return;
    }
    m_watch = std::move(watch);
    setWatching(true);
    say(QStringLiteral("Waiting on hold"),
        QStringLiteral("I'll tell you when a voice replaces the music"), NotePill::Tint::plain);
    m_stopWork = queue().after(stopAfter, this, [this] { stop(); });
}

void HoldWatch::stop()
{
    m_services.removeSystem(kKey);
    m_watch.reset();
    setWatching(false);
    m_stopWork.cancel();
    m_stopWork = {};
}

void HoldWatch::setWatching(bool watching)
{
    if (m_watching == watching)
        return;
    m_watching = watching;
    emit watchingChanged();
}

void HoldWatch::pickedUp()
{
    // a window that arrives after the stop tells nobody
    if (!m_watching)
        return;
    const QString call = m_services.callName().value_or(QStringLiteral("your call"));
    m_services.tell(PhoneEvent::pickedUp, QStringLiteral("Someone picked up"),
                    QStringLiteral("A voice replaced the hold music in ") + call +
                        QStringLiteral(". Go back to your computer."));
    offer({.id = kKey,
           .title = QStringLiteral("Someone picked up"),
           .line = QStringLiteral("A voice replaced the music · tap to go back to the call"),
           .symbol = QStringLiteral("phone.bubble.fill"),
           .tint = NotePill::Tint::green,
           .action = NotePill::Action::of(NotePill::Action::Kind::holdStop),
           .rank = 3,
           .keepText = true},
          30);
}

void HoldWatch::say(const QString& title, const QString& line, NotePill::Tint tint) const
{
    offer({.id = kKey,
           .title = title,
           .line = line,
           .symbol = QStringLiteral("music.note"),
           .tint = tint,
           .rank = 1,
           .keepText = true},
          6);
}

void HoldWatch::offer(const NotePill& pill, double seconds) const
{
    if (m_services.offer)
        m_services.offer(pill, seconds);
    else
        TovoPills::shared().offer(PillContent{pill}, seconds);
}

WorkQueue& HoldWatch::queue() const
{
    return m_services.queue ? *m_services.queue : WorkQueue::main();
}
