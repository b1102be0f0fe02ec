#include "selftest/MusicLookChecks.h"

#include "base/SelfTest.h"
#include "media/NowPlaying.h"
#include "platform/dbus/MediaPlayers.h"

namespace SelfTest {

namespace {

// Players that are listed and answer nothing: the poll looks only at the list.
class ListedPlayers final : public MediaPlayers
{
public:
    QStringList names;
    QStringList players() const override { return names; }
    void query(const QStringList&, std::function<void(const QList<PlayerTrack>&)>) override {}
    void command(const QString&, Command) override {}
    void setPosition(const PlayerTrack&, double, std::function<void(bool)> done) override
    {
        done(false);
    }
    void raise(const QString&, std::function<void(bool, const QString&)> done) override
    {
        done(false, QString());
    }
};

struct Rig
{
    ListedPlayers* players;
    NowPlaying model;

    Rig()
        : Rig(std::make_unique<ListedPlayers>())
    {}
    explicit Rig(std::unique_ptr<ListedPlayers> p)
        : players(p.get())
        , model(std::move(p))
    {}

    bool looks(bool open, bool playing, bool player)
    {
        players->names = player ? QStringList{QStringLiteral("fixture")} : QStringList();
        NowPlaying::Reading r;
        if (player) {
            r.source = NowPlaying::Source::music;
            r.title = QStringLiteral("Fixture");
            r.trackKey = QStringLiteral("Music|Fixture|");
        }
        r.isPlaying = playing;
        model.publish(r);
        model.panelOpen = open;
        model.updatePolling();
        return model.polling();
    }
};

} // namespace

void musicLookChecks()
{
    Rig rig;
    const bool closedPlaying = rig.looks(false, true, true);
    const bool closedPaused = rig.looks(false, false, true);
    check(QStringLiteral("repos music: no 20 s look while the notch is closed, even when "
                         "something plays"),
          !closedPlaying && !closedPaused, QString());

    const bool openPlaying = rig.looks(true, true, true);
    const bool openPaused = rig.looks(true, false, true);
    const bool noPlayer = rig.looks(true, true, false);
    const bool closedAgain = rig.looks(false, true, true);
    check(QStringLiteral("repos music: the look runs while open and playing; never paused, never "
                         "without a player"),
          openPlaying && !openPaused && !noPlayer && !closedAgain, QString());
}

} // namespace SelfTest
