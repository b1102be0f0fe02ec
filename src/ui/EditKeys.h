#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class QKeyEvent;
class QWidget;

// The standard editing key equivalents, shared by the input panel and the
// main menu. An action is named like a selector ("cut:"); sending it calls the
// slot of that name ("cut") on the first widget of the focus chain that has one.
namespace EditKeys {

// Device-independent modifier flags. On Linux the Ctrl key plays command,
// Alt plays option and the Super key plays control.
enum Flag : unsigned {
    capsLock = 1u << 0,
    shift = 1u << 1,
    control = 1u << 2,
    option = 1u << 3,
    command = 1u << 4,
    numericPad = 1u << 5,
    help = 1u << 6,
    function = 1u << 7,
};
using Flags = unsigned;

QByteArray undo(); // "undo:"
QByteArray redo(); // "redo:"

// The edit action of a key equivalent, or none: exactly command with x, c, v,
// a, z; exactly shift and command with z. Caps lock, the numeric pad and the
// function key do not count.
std::optional<QByteArray> selector(const QString& chars, Flags flags);

// The characters of a key ignoring its modifiers, and its flags.
QString charsIgnoringModifiers(const QKeyEvent& event);
Flags flags(const QKeyEvent& event);

// Sends the action up the focus chain from `from`; true when some widget took it.
bool send(const QByteArray& selector, QWidget* from);

} // namespace EditKeys
