// The real call ears: the shared microphone and call sound, the mute, the
// phone and the pill queue.
#include "Desk/Tips.h"
#include "Desk/audio/MicFeed.h"
#include "Desk/audio/SystemAudio.h"
#include "Desk/calls/CallEars.h"
#include "Desk/calls/CallTodoMaker.h"
#include "Desk/calls/Subtitles.h"
#include "Desk/phone/PhoneLink.h"
#include "pills/PillContent.h"
#include "pills/TovoPills.h"

#include <QCoreApplication>

#include <pwd.h>
#include <unistd.h>

namespace {

// The gecos field up to its first comma.
QString fullUserName()
{
    const passwd* pw = getpwuid(getuid());
    if (!pw || !pw->pw_gecos)
        return {};
    return QString::fromLocal8Bit(pw->pw_gecos).section(QLatin1Char(','), 0, 0);
}

} // namespace

CallEars& CallEars::shared()
{
    static CallEars* ears = new CallEars(
        {
            .addMic = [](const QString& key,
                         Sink sink) { return MicFeed::shared().add(key, false, std::move(sink)); },
            .removeMic = [](const QString& key) { MicFeed::shared().remove(key); },
            .addSystem = [](const QString& key,
                            Sink sink) { return SystemAudio::shared().add(key, std::move(sink)); },
            .removeSystem = [](const QString& key) { SystemAudio::shared().remove(key); },
            .probeSystem = [] { SystemAudio::shared().probe(); },
            .tell = [](PhoneEvent event, const QString& title,
                       const QString& body) { PhoneLink::shared().tell(event, title, body); },
            .offer = [](const NotePill& pill,
                        double seconds) { TovoPills::shared().offer(PillContent{pill}, seconds); },
            // no local model in this build: the rules' list
            .makeTodos =
                [](QList<CallLine> lines, std::function<void(QStringList)> done) {
                    CallTodoMaker::makeLater(std::move(lines), nullptr, std::move(done));
                },
            .fullName = fullUserName,
            .subtitlesBegin = [](const QString& from) { Subtitles::shared().begin(from); },
            .subtitlesHeard = [](const QString& text,
                                 bool final) { Subtitles::shared().heard(text, final); },
            .subtitlesEnd = [] { Subtitles::shared().end(); },
            .callStarted = [] { Tips::callStarted(); },
        },
        QCoreApplication::instance());
    return *ears;
}
