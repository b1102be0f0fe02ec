#include "pills/PillActions.h"

#include "base/Identity.h"
#include "base/Log.h"
#include "base/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

template <typename... Args, typename F> void call(const F& hook, Args&&... args)
{
    if (hook)
        hook(std::forward<Args>(args)...);
}

void refused(const QUrl& url)
{
    // the scheme only: a link may carry a meeting's pass code or a token
    logLine("[pill]", QStringLiteral("refused link ") +
                          (url.scheme().isEmpty() ? QStringLiteral("(none)") : url.scheme()));
}

struct Act
{
    const PillActions& a;

    void openLink(const QUrl& url, bool meeting) const
    {
        if (!a.mayOpen(url, meeting)) {
            refused(url);
            return;
        }
        call(a.openUrl, url);
    }

    void operator()(const ReplyDTO& reply) const { call(a.showReply, reply); }
    void operator()(const MeetingPill& meeting) const
    {
        if (meeting.phase == DeskClock::Phase::starting && meeting.hasLink && a.event) {
            if (const std::optional<PillActions::Event> event = a.event(meeting.eventID)) {
                if (event->link)
                    openLink(*event->link, true);
                else
                    call(a.beep);
                return;
            }
        }
        call(a.showMeeting, meeting.eventID);
    }
    void operator()(const LeadDTO& lead) const
    {
        const std::optional<LeadDTO> held = a.heldLead ? a.heldLead(lead.id) : std::nullopt;
        call(a.showLead, held.value_or(lead));
    }
    void operator()(const PowerPill&) const {}
    void operator()(const SitePill&) const { call(a.showSites); }
    void operator()(const LanePill& lane) const
    {
        if (lane.link && a.webURL)
            if (const std::optional<QUrl> url = a.webURL(*lane.link)) {
                // made by the platform's own rule, on the server's own host
                call(a.openUrl, *url);
                return;
            }
        const std::optional<QString> app = a.terminal ? a.terminal(lane.term) : std::nullopt;
        if (app)
            call(a.activateApp, *app);
    }
    void operator()(const NotePill& note) const { run(note.action); }
    void operator()(const LensPill&) const
    {
        if (a.lensAnswering && a.lensAnswering())
            call(a.showLens);
    }

    void file(const std::function<void(const QString&)>& hook, const QString& path) const
    {
        const QStringList roots = a.fileRoots.isEmpty() ? PillActions::defaultRoots() : a.fileRoots;
        if (const std::optional<QString> canonical = PillActions::allowedFile(path, roots))
            call(hook, *canonical);
        else
            logLine("[pill]", QStringLiteral("refused path outside the app's folders"));
    }

    void run(const NotePill::Action& action) const
    {
        using K = NotePill::Action::Kind;
        switch (action.kind) {
        case K::copy:
            return call(a.copy, action.text);
        case K::unstash:
            return call(a.unstash, action.text);
        case K::front:
            return call(a.front, action.pid);
        case K::nearbyAccept:
            return call(a.nearbyAccept, action.text);
        case K::reveal:
            return file(a.reveal, action.text);
        case K::playClip:
            return file(a.playClip, action.text);
        case K::settingsPage:
            return call(a.settingsPage, action.text);
        case K::none:
            return;
        case K::micMute:
            return call(a.micMute);
        case K::micUnmute:
            return call(a.micUnmute);
        case K::bluetoothAllow:
            return call(a.bluetoothAllow);
        case K::openFil:
            return call(a.openFil);
        case K::openSites:
            return call(a.showSites);
        case K::openAI:
            return call(a.openAI);
        case K::openCalendar:
            return call(a.openCalendar);
        case K::openWidgets:
            return call(a.openWidgets);
        case K::openSettings:
            return call(a.openSettings);
        case K::update:
            return call(a.update);
        case K::wrapped:
            return call(a.wrapped);
        case K::wifi:
            return call(a.wifi);
        case K::callNotes:
            return call(a.callNotes);
        case K::callTodos:
            return call(a.callTodos);
        case K::holdStop:
            return call(a.holdStop);
        }
    }
};

bool inside(const QString& path, const QString& root)
{
    return path == root || path.startsWith(root + QLatin1Char('/'));
}

} // namespace

void PillActions::run(const PillContent& content) const
{
    std::visit(Act{*this}, content);
}

bool PillActions::mayOpen(const QUrl& url, bool meeting) const
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    return meeting && meetingLink && meetingLink(url);
}

std::optional<QString> PillActions::allowedFile(const QString& path, const QStringList& roots)
{
    if (path.isEmpty())
        return std::nullopt;
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty())
        return std::nullopt;
    for (const QString& root : roots) {
        const QString top = QFileInfo(root).canonicalFilePath();
        if (!top.isEmpty() && inside(canonical, top))
            return canonical;
    }
    return std::nullopt;
}

QStringList PillActions::defaultRoots()
{
    QStringList roots{Paths::dataDir(), Paths::cacheDir()};
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty())
        roots << runtime + QLatin1Char('/') + QLatin1String(Identity::bundleId);
    // received voice clips lie in the cache folder
    const QString received = Paths::receivedDir();
    if (!received.isEmpty())
        roots << received;
    return roots;
}
