#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QObject;

// The desktop's clipboard (the CLIPBOARD selection; PRIMARY, the mouse
// selection, is never read). Calls are made on the GUI thread; no call waits
// for the program that owns the clipboard.
class Pasteboard
{
public:
    // The names under which the privacy markers of other programs are
    // reported among the types, so that one list of private types serves.
    static const QString concealedType; // KDE's password-manager hint "secret"
    static const QString transientType; // our own writes' marker
    // The format that marks our own writes as transient for clipboard tools.
    static const QString transientFormat;
    // KDE's marker, honoured by clipboard tools: its value "secret" keeps a text out of histories.
    static const QString kdeHintFormat;
    // How long a read waits for the clipboard's owner, all its answers together, in s.
    static constexpr double readTimeout = 2.0;
    // The longest text a read takes, in bytes as offered: as long as a history keeps.
    static constexpr int maxTextBytes = 1'000'000;

    // The program that offers what the clipboard holds.
    struct Owner
    {
        QString identifier; // as the rules name applications ("org.keepassxc.keepassxc")
        QString name;       // what a person calls it
        bool operator==(const Owner&) const = default;
    };

    // What one read found.
    struct Offer
    {
        enum class Outcome {
            read,     // the owner answered, or nobody owns the clipboard
            timedOut, // the owner did not answer within readTimeout
            skipped,  // the owner timed out before and still owns the clipboard
        };
        Outcome outcome = Outcome::read;
        // The formats offered ("text/plain", "image/png", ...), with the
        // privacy markers reported under the names above.
        QStringList types;
        // The plain text offered; none when no text is offered, or a longer
        // one than maxTextBytes.
        std::optional<QString> text;
        // The program that owns the clipboard; none when there is none, its
        // process cannot be found, or the compositor does not tell (Wayland).
        std::optional<Owner> owner;
    };

    // Where the Wayland compositor offers data control, through it, so that
    // native programs' copies are seen; on any other X server, every read on
    // a worker thread with an X connection of its own; elsewhere (offscreen)
    // Qt's clipboard, which is then the process's own and answers at once.
    static std::unique_ptr<Pasteboard> createSystem();
    virtual ~Pasteboard() = default;

    // Goes up by one at every change of the clipboard, our own writes included.
    virtual int changeCount() = 0;
    // Reads what the clipboard offers now. `done` runs once on the GUI
    // thread, before this returns or later, and not at all once `context`
    // is gone.
    virtual void read(QObject* context, std::function<void(const Offer&)> done) = 0;
    // Replaces what the clipboard holds by `text`, offered as plain text
    // with the transient marker and KDE's hint "secret"; the change is
    // counted before this returns.
    virtual void write(const QString& text) = 0;

protected:
    Pasteboard() = default;
};
