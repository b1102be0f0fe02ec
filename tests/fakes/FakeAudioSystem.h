#pragma once

#include "platform/AudioSystem.h"

#include <QSet>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

// A sound server whose state the test writes. Sets change that state and,
// as a real server would, send their change notice later: flush() delivers
// the notices of the sets made so far.
class FakeAudioSystem final : public AudioSystem
{
public:
    struct Set
    {
        quint32 index = 0;
        std::optional<bool> mute;
        std::optional<QList<quint32>> volume;
        Wait wait = Wait::answer;
    };

    bool up = true;
    AudioServerInfo info;
    QList<AudioSource> sourceList; // in index order
    QList<SourceOutput> outputList;
    QSet<quint32> refuseMute;   // sources whose mute cannot be set
    QSet<quint32> refuseVolume; // sources whose volume cannot be set
    std::vector<Set> sets;      // every set asked for
    int outputReads = 0;        // calls of sourceOutputs()

    bool reachable() const override { return up; }
    QList<AudioSink> sinks() const override { return {}; }
    QList<AudioSource> sources() const override { return up ? sourceList : QList<AudioSource>(); }
    QList<SourceOutput> sourceOutputs() const override
    {
        ++const_cast<FakeAudioSystem*>(this)->outputReads;
        return up ? outputList : QList<SourceOutput>();
    }
    QList<AudioClient> clients() const override { return {}; }
    AudioServerInfo server() const override { return up ? info : AudioServerInfo(); }

    bool setSourceMute(quint32 index, bool mute, Wait wait) override
    {
        sets.push_back({.index = index, .mute = mute, .wait = wait});
        AudioSource* s = find(index);
        if (!up || !s || refuseMute.contains(index))
            return false;
        s->mute = mute;
        m_echoes.push_back(index);
        return true;
    }
    bool setSourceVolume(quint32 index, const QList<quint32>& volume, Wait wait) override
    {
        sets.push_back({.index = index, .volume = volume, .wait = wait});
        AudioSource* s = find(index);
        if (!up || !s || refuseVolume.contains(index) || volume.size() != s->volume.size())
            return false;
        s->volume = volume;
        m_echoes.push_back(index);
        return true;
    }

    // ---- the test's side ----

    AudioSource& addSource(quint32 index, const QString& name, const QString& description = {})
    {
        AudioSource s{.index = index,
                      .name = name,
                      .description = description.isEmpty() ? name : description,
                      .rate = 48000,
                      .volume = {volumeNorm, volumeNorm}};
        sourceList.append(s);
        std::sort(sourceList.begin(), sourceList.end(),
                  [](const AudioSource& a, const AudioSource& b) { return a.index < b.index; });
        return *find(index);
    }
    AudioSource* find(quint32 index)
    {
        for (AudioSource& s : sourceList)
            if (s.index == index)
                return &s;
        return nullptr;
    }
    // A recording stream of a process (pid 0: none stated).
    SourceOutput& addOutput(quint32 index, quint32 source, qint32 pid, const QString& appName,
                            bool corked = false)
    {
        SourceOutput o{.index = index, .source = source, .corked = corked};
        if (pid)
            o.props.insert(QStringLiteral("application.process.id"), QString::number(pid));
        if (!appName.isEmpty())
            o.props.insert(QStringLiteral("application.name"), appName);
        outputList.append(o);
        return outputList.last();
    }
    void removeOutput(quint32 index)
    {
        outputList.removeIf([index](const SourceOutput& o) { return o.index == index; });
    }
    SourceOutput* output(quint32 index)
    {
        for (SourceOutput& o : outputList)
            if (o.index == index)
                return &o;
        return nullptr;
    }

    void push(AudioEvent::Facility facility, AudioEvent::Type type, quint32 index = 0)
    {
        emit changed({.facility = facility, .type = type, .index = index});
    }
    void setUp(bool reachable)
    {
        up = reachable;
        emit reachableChanged();
    }
    // The change notices of the sets made so far.
    void flush()
    {
        const std::vector<quint32> echoes = std::exchange(m_echoes, {});
        for (const quint32 index : echoes)
            push(AudioEvent::Facility::source, AudioEvent::Type::changed, index);
    }

private:
    std::vector<quint32> m_echoes;
};
