#pragma once

#include "Tovo/connection/WhoDTO.h"

#include <QList>
#include <QString>

#include <variant>

// Which of the platform's buyers a meeting is with.
struct BuyerMatch
{
    struct Candidate
    {
        QString clientId;
        QString name; // empty when the index has no name for the id
        bool operator==(const Candidate&) const = default;
    };
    // Exactly one buyer; `on` is the word the match rests on, "your choice"
    // once the user confirmed it, empty when nothing is known.
    struct One
    {
        QString clientId;
        QString name;
        QString on;
        bool operator==(const One&) const = default;
    };
    // Several possible buyers, sorted by name.
    struct Many
    {
        QList<Candidate> candidates;
        bool operator==(const Many&) const = default;
    };
    struct Nobody
    {
        bool operator==(const Nobody&) const = default;
    };

    std::variant<One, Many, Nobody> value = Nobody{};

    bool operator==(const BuyerMatch&) const = default;

    static BuyerMatch one(const QString& clientId, const QString& name, const QString& on)
    {
        return {One{clientId, name, on}};
    }
    static BuyerMatch many(const QList<Candidate>& candidates) { return {Many{candidates}}; }
    static BuyerMatch nobody() { return {}; }

    const One* asOne() const { return std::get_if<One>(&value); }
    const Many* asMany() const { return std::get_if<Many>(&value); }
    bool isNobody() const { return std::holds_alternative<Nobody>(value); }
};

// The brief of a meeting's buyer: the platform's answer about the buyer, a
// sentence to show instead, or a read under way.
struct MeetingBrief
{
    struct Answer
    {
        WhoDTO who;
        bool operator==(const Answer&) const = default;
    };
    struct Note
    {
        QString text;
        bool operator==(const Note&) const = default;
    };
    struct Loading
    {
        bool operator==(const Loading&) const = default;
    };

    std::variant<Answer, Note, Loading> value = Loading{};

    bool operator==(const MeetingBrief&) const = default;

    static MeetingBrief answer(const WhoDTO& who) { return {Answer{who}}; }
    static MeetingBrief note(const QString& text) { return {Note{text}}; }
    static MeetingBrief loading() { return {}; }
};
