#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// The desktop's clipboard (the CLIPBOARD selection; PRIMARY, the mouse
// selection, is never read). Calls are made on the GUI thread.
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

    // The program that offers what the clipboard holds.
    struct Owner
    {
        QString identifier; // as the rules name applications ("org.keepassxc.keepassxc")
        QString name;       // what a person calls it
        bool operator==(const Owner&) const = default;
    };

    // Qt's clipboard; the owner from the X server.
    static std::unique_ptr<Pasteboard> createSystem();
    virtual ~Pasteboard() = default;

    // Goes up by one at every change of the clipboard, our own writes included.
    virtual int changeCount() = 0;
    // The formats offered now ("text/plain", "image/png", ...), with the
    // privacy markers reported under the names above.
    virtual QStringList types() = 0;
    // The plain text offered now; none when no text is offered.
    virtual std::optional<QString> text() = 0;
    // The program that owns the clipboard now; none when there is none or
    // its process cannot be found.
    virtual std::optional<Owner> owner() = 0;
    // Replaces what the clipboard holds by `text`, offered as plain text
    // with the transient marker and KDE's hint "secret"; the change is
    // counted before this returns.
    virtual void write(const QString& text) = 0;

protected:
    Pasteboard() = default;
};
