#pragma once

#include "platform/modules/MediaApi.h"
#include "platform/modules/ModuleLoaderLater.h"

#include <QObject>
#include <QString>

#include <memory>

// Plays received voice clips, one at a time: a new clip stops the last.
class ClipPlayer : public QObject
{
    Q_OBJECT
public:
    static ClipPlayer& shared();
    explicit ClipPlayer(QObject* parent = nullptr);
    ~ClipPlayer() override;

    // A missing or unreadable file plays nothing. The first clip waits for
    // the player's module, loaded on a worker.
    void play(const QString& path);
    void stop();

    // The clip being played, empty when none is.
    QString playing() const;

signals:
    void playingChanged();

private:
    ModuleLater<MediaApi> m_media{"multimedia", this, &MediaApi::warmPlayer};
    std::unique_ptr<MediaApi::Player> m_player; // none when its module is missing
    QString m_wanted;                           // the clip to play once the module is in
    QString m_playing;
    void setPlaying(const QString& path);
};
