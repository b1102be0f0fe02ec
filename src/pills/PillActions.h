#pragma once

#include "pills/PillContent.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

// What a tapped pill reaches: one hook per window or service. The features
// live above the pills, so each one's setup fills its part of the table; a
// hook left empty does nothing, which is how a target not built yet behaves.
struct PillActions
{
    // The calendar event a meeting pill names, as the tap needs it.
    struct Event
    {
        std::optional<QUrl> link; // the meeting's join link
    };

    // By kind.
    std::function<void(const ReplyDTO&)> showReply;
    std::function<std::optional<Event>(const QString& eventID)> event;
    std::function<void(const QString& eventID)> showMeeting;
    std::function<std::optional<LeadDTO>(qint64 id)> heldLead; // the lead watch's copy
    std::function<void(const LeadDTO&)> showLead;
    std::function<void()> showSites;
    std::function<std::optional<QString>(const std::optional<QString>& term)> terminal;
    std::function<void(const QString& app)> activateApp; // the first running app of that id
    std::function<bool()> lensAnswering;
    std::function<void()> showLens;

    // By note action.
    std::function<void(const QString& text)> copy;
    std::function<void(const QString& id)> unstash;
    std::function<void(qint32 pid)> front;
    std::function<void(const QString& id)> nearbyAccept;
    std::function<void(const QString& canonicalPath)> reveal;
    std::function<void(const QString& canonicalPath)> playClip;
    std::function<void(const QString& id)> settingsPage;
    std::function<void()> micMute;
    std::function<void()> micUnmute;
    std::function<void()> bluetoothAllow;
    std::function<void()> openFil;
    std::function<void()> openAI;
    std::function<void()> openCalendar;
    std::function<void()> openWidgets;
    std::function<void()> openSettings;
    std::function<void()> update;
    std::function<void()> wrapped;
    std::function<void()> wifi;
    std::function<void()> callNotes;
    std::function<void()> callTodos;
    std::function<void()> holdStop;

    // Links: the desktop's opener, and the two rules of the features that
    // make links (the calendar's meeting links, the platform's web app).
    std::function<void(const QUrl&)> openUrl;
    std::function<bool(const QUrl&)> meetingLink;
    std::function<std::optional<QUrl>(const QString& anchor)> webURL;
    std::function<void()> beep;

    // Where files that a pill may show or play can lie; empty: the
    // application's own folders and the two folders of nearby transfers.
    QStringList fileRoots;

    // Acts on a tapped pill.
    void run(const PillContent& content) const;

    // The canonical form of `path` when it lies inside one of `roots`
    // (links resolved on both sides); none otherwise or when it does not exist.
    static std::optional<QString> allowedFile(const QString& path, const QStringList& roots);
    // The application's data, cache and runtime folders (received voice
    // clips among them) and the folder of files received from nearby computers.
    static QStringList defaultRoots();
    // An https link, or a meeting link the calendar's rule accepts.
    bool mayOpen(const QUrl& url, bool meeting) const;
};
