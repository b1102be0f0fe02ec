#pragma once

#include <QString>

#include <cstdint>

// The generic pill any feature raises. A pill carries no closure: what a tap
// does is an Action value, so pills can be compared, queued and recorded.
struct NotePill
{
    // Colour family of the symbol and, for amber, of the second line.
    enum class Tint { plain, amber, red, green };

    // What a tap or a head nod does.
    struct Action
    {
        // The cases with a payload come first.
        enum class Kind : std::uint8_t {
            copy,         // text
            unstash,      // stash item id
            front,        // process id
            nearbyAccept, // peer id
            reveal,       // file path
            playClip,     // file path
            settingsPage, // settings page id
            none,
            micMute,
            micUnmute,
            bluetoothAllow,
            openFil,
            openSites,
            openAI,
            openCalendar,
            openWidgets,
            openSettings,
            update,
            wrapped,
            wifi,
            callNotes,
            callTodos,
            holdStop,
        };

        Kind kind = Kind::none;
        QString text;   // the payload of the text cases
        qint32 pid = 0; // the payload of front

        static Action copy(const QString& text) { return {Kind::copy, text}; }
        static Action unstash(const QString& id) { return {Kind::unstash, id}; }
        static Action front(qint32 pid) { return {Kind::front, {}, pid}; }
        static Action nearbyAccept(const QString& id) { return {Kind::nearbyAccept, id}; }
        static Action reveal(const QString& path) { return {Kind::reveal, path}; }
        static Action playClip(const QString& path) { return {Kind::playClip, path}; }
        static Action settingsPage(const QString& id) { return {Kind::settingsPage, id}; }
        // A case without payload; a payload kind given here carries an empty payload.
        static Action of(Kind kind) { return {kind}; }

        bool operator==(const Action&) const = default;
    };

    QString id;    // the producer's id; "stage:" marks pills of the stage
    QString title; // always shown
    QString line;  // empty: a one-line pill
    QString symbol;
    Tint tint = Tint::plain;
    Action action;
    int rank = 0;          // the pill's own rank
    bool keepText = false; // whether the journal may keep the title and line

    bool operator==(const NotePill&) const = default;
};
