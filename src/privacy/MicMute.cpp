#include "privacy/MicMute.h"

#include "base/Defaults.h"
#include "base/JsonParse.h"
#include "base/Log.h"
#include "pills/StageCenter.h"
#include "pills/TovoPills.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SoundServer.h"
#include "privacy/AudioProp.h"
#include "privacy/CaptureSensors.h"
#include "ui/MT.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kLiftAfter = 10.2;  // s after the capture stopped
constexpr float kNoPrevious = 0.75f; // the volume given back when none was read
// s after the server is back before a lift that came due meanwhile: the
// sensors' sync and read after a reconnect come within 0.75 s
constexpr double kBackSettle = 1;
constexpr double kMutedSeconds = 4;
constexpr double kAlarmSeconds = 10;

QString key()
{
    return QString::fromLatin1(MicMute::kKey);
}

NotePill pill(const QString& id, const QString& title, const QString& line, const char* symbol,
              NotePill::Action::Kind action)
{
    return NotePill{.id = id,
                    .title = title,
                    .line = line,
                    .symbol = QString::fromLatin1(symbol),
                    .tint = NotePill::Tint::red,
                    .action = NotePill::Action::of(action),
                    .rank = 3,
                    .keepText = true};
}

QString displayName(const AudioSource& s)
{
    return PrivacyRules::device(s.description, AudioProp::transport(s));
}

// The volume of one element: 0 the average of every channel, 1 the first.
std::optional<float> volumeAt(const AudioSource& s, quint32 element)
{
    if (s.volume.isEmpty())
        return std::nullopt;
    double sum = 0;
    if (element == 1)
        sum = s.volume.first();
    else
        for (const quint32 v : s.volume)
            sum += v;
    const double count = element == 1 ? 1 : double(s.volume.size());
    return float(sum / count / AudioSystem::volumeNorm);
}

// The source's volume with the element set to `level` (0..1).
QList<quint32> withElement(const AudioSource& s, quint32 element, float level)
{
    const auto raw = quint32(std::lround(std::max(0.0f, level) * AudioSystem::volumeNorm));
    QList<quint32> volume = s.volume;
    if (element == 1) {
        if (!volume.isEmpty())
            volume.first() = raw;
    } else {
        std::fill(volume.begin(), volume.end(), raw);
    }
    return volume;
}

} // namespace

MicMute& MicMute::shared()
{
    static QPointer<MicMute> instance;
    if (!instance)
        instance = new MicMute({.queue = WorkQueue::main(),
                                .audio = SoundServer::shared(),
                                .sensors = CaptureSensors::shared()},
                               QCoreApplication::instance());
    return *instance;
}

MicMute::MicMute(const MicMuteServices& services, QObject* parent)
    : QObject(parent)
    , m_queue(&services.queue)
    , m_audio(&services.audio)
    , m_sensors(&services.sensors)
    , m_defaults(services.defaults ? services.defaults : &Defaults::standard())
    , m_clock(services.clock)
    , m_offer(services.offer)
    , m_withdraw(services.withdraw)
    , m_refreshStage(services.refreshStage)
    , m_haptic(services.haptic)
    , m_log(services.log)
{
    if (!m_clock)
        m_clock = [] { return QDateTime::currentDateTimeUtc(); };
    if (!m_offer)
        m_offer = [](const PillContent& content, double seconds) {
            TovoPills::shared().offer(content, seconds);
        };
    if (!m_withdraw)
        m_withdraw = [](const QString& id) { TovoPills::shared().withdraw(id); };
    if (!m_refreshStage)
        m_refreshStage = [] { StageCenter::shared().refresh(); };
    if (!m_haptic)
        m_haptic = [](Haptics::Pattern pattern) { MT::haptic(pattern); };
    if (!m_log)
        m_log = [](const QString& text) { Log::line("[privacy]", text); };
    connect(m_audio, &AudioSystem::changed, this, &MicMute::heard);
    connect(m_audio, &AudioSystem::reachableChanged, this, &MicMute::reachableChanged);
}

void MicMute::mute()
{
    QList<quint32> targets;
    for (const InputInfo& i : m_sensors->inputsInUse())
        targets.append(i.id);
    if (targets.isEmpty())
        if (const std::optional<quint32> fallback = AudioProp::defaultInput(*m_audio))
            targets.append(*fallback);
    for (const quint32 id : targets)
        apply(id);
    evaluate();
    m_haptic(Haptics::Pattern::levelChange);
    if (m_verdict.kind != PrivacyRules::Verdict::Kind::muted) {
        alarm();
    } else {
        QStringList apps;
        for (const MicUser& u : m_sensors->micUsers())
            apps << u.name;
        QStringList devices;
        for (const quint32 id : targets) {
            const std::optional<AudioSource> s = AudioProp::source(*m_audio, id);
            devices << (s ? displayName(*s) : PrivacyRules::device({}, 0));
        }
        m_offer(pill(QStringLiteral("mic.mute"), QStringLiteral("Muted"),
                     PrivacyRules::wing(apps, devices.join(QStringLiteral(" + "))),
                     "mic.slash.fill", NotePill::Action::Kind::micUnmute),
                kMutedSeconds);
    }
    m_refreshStage();
}

void MicMute::apply(quint32 id)
{
    const std::optional<AudioSource> source = AudioProp::source(*m_audio, id);
    if (!source)
        return;
    const QString uid = AudioProp::uid(*source);
    if (recordOf(uid))
        return; // already changed
    const QString name = displayName(*source);
    if (m_audio->setSourceMute(id, true)) {
        m_records.append({.uid = uid, .name = name});
        save();
        return;
    }
    // no mute to set: the volume, on every channel, else on the first
    std::optional<quint32> element;
    std::optional<float> previous;
    for (const quint32 e : {0u, 1u}) {
        previous = volumeAt(*source, e);
        if (previous && m_audio->setSourceVolume(id, withElement(*source, e, 0))) {
            element = e;
            break;
        }
    }
    if (!element)
        return;
    m_records.append({.uid = uid, .name = name, .element = element, .previous = previous});
    save();
    m_clamps.insert(uid);
}

void MicMute::evaluate()
{
    QList<quint32> ids;
    QHash<quint32, InputInfo> known;
    for (const InputInfo& i : m_sensors->inputsInUse()) {
        ids.append(i.id);
        known.insert(i.id, i);
    }
    for (const Record& r : m_records)
        if (const std::optional<quint32> id = AudioProp::device(*m_audio, r.uid))
            ids.append(*id);

    QSet<QString> seen;
    std::vector<PrivacyRules::Input> inputs;
    for (const quint32 id : ids) {
        QString uid;
        QString name;
        if (const std::optional<AudioSource> s = AudioProp::source(*m_audio, id)) {
            uid = AudioProp::uid(*s);
            name = displayName(*s);
        } else if (known.contains(id)) {
            // the sensors' picture outlives a server that went away
            uid = known[id].uid;
            name = PrivacyRules::device(known[id].name, known[id].transport);
        } else {
            continue;
        }
        if (seen.contains(uid))
            continue;
        seen.insert(uid);
        inputs.push_back({.name = name, .muted = readMuted(id, recordOf(uid))});
    }
    m_verdict = PrivacyRules::verdict(inputs);
}

std::optional<bool> MicMute::readMuted(quint32 id, const Record* record) const
{
    const std::optional<AudioSource> s = AudioProp::source(*m_audio, id);
    if (record && record->element) {
        if (!s || s->volume.isEmpty())
            return false;
        if (*record->element == 1)
            return s->volume.first() == 0;
        return std::all_of(s->volume.begin(), s->volume.end(), [](quint32 v) { return v == 0; });
    }
    if (!s)
        return std::nullopt;
    return s->mute;
}

void MicMute::alarm()
{
    QString alarmKey;
    QString title;
    switch (m_verdict.kind) {
    case PrivacyRules::Verdict::Kind::live:
        alarmKey = QStringLiteral("live:") + m_verdict.name;
        title = QStringLiteral("Mic still live · ") + m_verdict.name;
        break;
    case PrivacyRules::Verdict::Kind::cantMute:
        alarmKey = QStringLiteral("cant:") + m_verdict.name;
        title = QStringLiteral("Can't mute ") + m_verdict.name;
        break;
    case PrivacyRules::Verdict::Kind::none:
    case PrivacyRules::Verdict::Kind::muted:
        return;
    }
    if (m_alarmed.contains(alarmKey))
        return; // once until the next unmute
    m_alarmed.insert(alarmKey);
    m_haptic(Haptics::Pattern::generic);
    m_offer(pill(QStringLiteral("mic.alarm"), title,
                 QStringLiteral("This input has no mute Ombry can set — mute in the call app"),
                 "exclamationmark.triangle.fill", NotePill::Action::Kind::none),
            kAlarmSeconds);
}

void MicMute::unmute(const QString& reason)
{
    m_clamps.clear();
    for (const Record& r : m_records) {
        const std::optional<quint32> id = AudioProp::device(*m_audio, r.uid);
        if (!id)
            continue; // the device went
        if (!r.element) {
            m_audio->setSourceMute(*id, false, AudioSystem::Wait::none);
            continue;
        }
        const std::optional<AudioSource> s = AudioProp::source(*m_audio, *id);
        if (s && !s->volume.isEmpty())
            m_audio->setSourceVolume(*id,
                                     withElement(*s, *r.element, r.previous.value_or(kNoPrevious)),
                                     AudioSystem::Wait::none);
    }
    m_log(QStringLiteral("unmuted (") + reason + u')');
    // what said muted, or that a mute did not hold, is over
    m_withdraw(QStringLiteral("mic.mute"));
    m_withdraw(QStringLiteral("mic.alarm"));
    m_records.clear();
    save();
    m_alarmed.clear();
    m_verdict = PrivacyRules::Verdict::none();
    m_unmuteWork.cancel();
    m_liftWhenBack = false;
    m_refreshStage();
}

void MicMute::restore()
{
    if (const std::optional<QByteArray> data = m_defaults->data(key()))
        if (std::optional<QList<Record>> saved = decode(*data)) {
            m_records = std::move(*saved);
            save();
        }
    if (m_records.isEmpty())
        return;
    if (!m_sensors->micUsers().isEmpty())
        reapply();
    else
        unmute(QStringLiteral("left on by a previous run"));
}

void MicMute::reapply()
{
    // a server out of reach can neither be changed nor judged: the records stay
    if (!m_audio->reachable())
        return;
    for (const InputInfo& i : m_sensors->inputsInUse())
        if (!recordOf(i.uid))
            apply(i.id);
    evaluate();
    if (m_verdict.kind != PrivacyRules::Verdict::Kind::muted)
        alarm();
    m_refreshStage();
}

void MicMute::sensorsChanged()
{
    const bool capturing = !m_sensors->micUsers().isEmpty();
    if (capturing)
        m_lastCapture = now();
    if (m_records.isEmpty())
        return;
    if (capturing) {
        m_unmuteWork.cancel();
        m_liftWhenBack = false;
        reapply(); // inputs that came into use are muted at once
        return;
    }
    if (m_unmuteWork.pending() || m_liftWhenBack)
        return;
    m_unmuteWork = m_queue->after(kLiftAfter, this, [this] { check(); });
}

void MicMute::check()
{
    if (!m_audio->reachable()) {
        // nothing can be given back now; the records stay saved meanwhile
        m_liftWhenBack = true;
        return;
    }
    const bool capturing = !m_sensors->micUsers().isEmpty();
    if (PrivacyRules::releaseDue(capturing, m_lastCapture, now()))
        unmute(QStringLiteral("no capture for 10 s"));
}

void MicMute::reachableChanged()
{
    if (!m_audio->reachable() || !m_liftWhenBack)
        return;
    m_liftWhenBack = false;
    m_unmuteWork = m_queue->after(kBackSettle, this, [this] { check(); });
}

// A change of a recorded input: a raised volume goes back to zero, and a mute
// lifted from outside (the desktop's switch, another mixer) is judged again
// and raises the alarm.
void MicMute::heard(const AudioEvent& event)
{
    if (event.facility != AudioEvent::Facility::source || event.type == AudioEvent::Type::removed ||
        m_records.isEmpty())
        return;
    const std::optional<AudioSource> s = AudioProp::source(*m_audio, event.index);
    if (!s)
        return;
    const Record* record = recordOf(AudioProp::uid(*s));
    if (!record)
        return;
    if (record->element && m_clamps.contains(record->uid)) {
        const std::optional<float> level = volumeAt(*s, *record->element);
        const bool raised = *record->element == 1 ? level.value_or(0) > 0
                                                  : std::any_of(s->volume.begin(), s->volume.end(),
                                                                [](quint32 v) { return v > 0; });
        if (raised)
            m_audio->setSourceVolume(s->index, withElement(*s, *record->element, 0));
    }
    const PrivacyRules::Verdict before = m_verdict;
    evaluate();
    if (m_verdict.kind != PrivacyRules::Verdict::Kind::muted)
        alarm();
    if (m_verdict != before)
        m_refreshStage();
}

void MicMute::save()
{
    if (m_records.isEmpty()) {
        if (m_defaults->contains(key()))
            m_defaults->remove(key());
        return;
    }
    m_defaults->set(key(), encode(m_records));
}

const MicMute::Record* MicMute::recordOf(const QString& uid) const
{
    for (const Record& r : m_records)
        if (r.uid == uid)
            return &r;
    return nullptr;
}

QDateTime MicMute::now() const
{
    return m_clock();
}

QByteArray MicMute::encode(const QList<Record>& records)
{
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const Record& r : records) {
        nlohmann::ordered_json o;
        o["uid"] = r.uid.toStdString();
        o["name"] = r.name.toStdString();
        if (r.element)
            o["element"] = *r.element;
        if (r.previous)
            o["previous"] = *r.previous;
        list.push_back(std::move(o));
    }
    return QByteArray::fromStdString(list.dump());
}

std::optional<QList<MicMute::Record>> MicMute::decode(const QByteArray& data)
{
    const std::optional<nlohmann::ordered_json> doc = JsonParse::parse(data);
    if (!doc || !doc->is_array())
        return std::nullopt;
    QList<Record> records;
    for (const auto& o : *doc) {
        if (!o.is_object() || !o.contains("uid") || !o["uid"].is_string() || !o.contains("name") ||
            !o["name"].is_string())
            return std::nullopt;
        Record r{.uid = QString::fromStdString(o["uid"].get<std::string>()),
                 .name = QString::fromStdString(o["name"].get<std::string>())};
        if (o.contains("element")) {
            const auto& e = o["element"];
            if (!e.is_number_integer() || e.get<qint64>() < 0 ||
                e.get<qint64>() > std::numeric_limits<quint32>::max())
                return std::nullopt;
            r.element = quint32(e.get<qint64>());
        }
        if (o.contains("previous")) {
            if (!o["previous"].is_number())
                return std::nullopt;
            r.previous = o["previous"].get<float>();
        }
        records.append(r);
    }
    return records;
}
