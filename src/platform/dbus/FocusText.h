#pragma once

#include <QString>

#include <memory>
#include <optional>

// The text of another application's focused object, read and replaced over
// the accessibility bus (AT-SPI): its selection through the Text interface, a
// write through EditableText. Nothing is pasted and no key is simulated.
// Calls block, each for a short bounded time; they run on the GUI thread.
class FocusText
{
public:
    // An object on the accessibility bus and the process of its application.
    struct Target
    {
        qint32 pid = 0;
        QString bus;
        QString path;
        bool operator==(const Target&) const = default;
    };

    enum class Write { done, refused };

    virtual ~FocusText() = default;

    // The desktop's accessibility switch is on and its bus answers.
    virtual bool trusted() = 0;
    // The object holding the focus in the application of the active window;
    // none for this process's own windows.
    virtual std::optional<Target> focused() = 0;
    // The same inside the application of `pid`.
    virtual std::optional<Target> focusedIn(qint32 pid) = 0;
    // The process of the last active window that is not this process's own:
    // the panel of this application takes the focus when clicked.
    virtual std::optional<qint32> frontPid() = 0;
    virtual bool isPassword(const Target& target) = 0;
    // The text of its first selection; none without a Text interface or a selection.
    virtual std::optional<QString> selectedText(const Target& target) = 0;
    // Deletes the selected range and inserts `text` at the caret; a write the
    // object refuses leaves its text as it was.
    virtual Write replaceSelection(const Target& target, const QString& text) = 0;

    // The desktop's bus and the X server's active window; starts watching the
    // active window on first use.
    static FocusText& system();

protected:
    FocusText() = default;
};
