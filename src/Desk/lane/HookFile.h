#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

// One file of the drop folder: what the hook command wrote for one event.
struct HookFile
{
    // The keys read from Claude Code's hook input; every other key is ignored.
    struct Event
    {
        QString session_id;
        std::optional<QString> cwd;
        QString hook_event_name;
        std::optional<QString> message;
        std::optional<QString> tool_name;
        bool operator==(const Event&) const = default;
    };

    std::optional<QString> term; // TERM_PROGRAM, empty when it was unset
    std::optional<double> at;    // Unix seconds when the hook ran
    Event event;

    // Strict: broken JSON, a missing required key or a value of another type
    // gives none; unknown keys are ignored, and null counts as absent.
    static std::optional<HookFile> decode(QByteArrayView json);

    bool operator==(const HookFile&) const = default;
};
