#include "ui/EditKeys.h"

#include <QKeyEvent>
#include <QMetaObject>
#include <QWidget>

namespace EditKeys {
namespace {

// X11's Lock bit in the native modifier state.
constexpr quint32 kX11LockMask = 1u << 1;

} // namespace

QByteArray undo()
{
    static const QByteArray value("undo:");
    return value;
}

QByteArray redo()
{
    static const QByteArray value("redo:");
    return value;
}

std::optional<QByteArray> selector(const QString& chars, Flags flags)
{
    const QString c = chars.toLower();
    const Flags f = flags & ~(capsLock | numericPad | function);
    if (f == (shift | command))
        return c == u"z" ? std::optional(redo()) : std::nullopt;
    if (f != command)
        return std::nullopt;
    if (c == u"x")
        return QByteArray("cut:");
    if (c == u"c")
        return QByteArray("copy:");
    if (c == u"v")
        return QByteArray("paste:");
    if (c == u"a")
        return QByteArray("selectAll:");
    if (c == u"z")
        return undo();
    return std::nullopt;
}

QString charsIgnoringModifiers(const QKeyEvent& event)
{
    // Printable keys carry their Latin-1 character as the key code; the
    // event's text is a control character while Ctrl is held.
    const int key = event.key();
    if (key >= 0x20 && key <= 0xff)
        return QString(QChar(key)).toLower();
    return {};
}

Flags flags(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers m = event.modifiers();
    Flags f = 0;
    if (m & Qt::ShiftModifier)
        f |= shift;
    if (m & Qt::ControlModifier)
        f |= command;
    if (m & Qt::AltModifier)
        f |= option;
    if (m & Qt::MetaModifier)
        f |= control;
    if (m & Qt::KeypadModifier)
        f |= numericPad;
    if (event.nativeModifiers() & kX11LockMask)
        f |= capsLock;
    return f;
}

bool send(const QByteArray& selector, QWidget* from)
{
    QByteArray slot = selector;
    if (slot.endsWith(':'))
        slot.chop(1);
    const QByteArray signature = slot + "()";
    for (QWidget* w = from; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        if (w->metaObject()->indexOfMethod(signature.constData()) < 0)
            continue;
        if (QMetaObject::invokeMethod(w, slot.constData(), Qt::DirectConnection))
            return true;
    }
    return false;
}

} // namespace EditKeys
