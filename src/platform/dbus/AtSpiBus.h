#pragma once

#include "platform/dbus/A11yTree.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

class QDBusArgument;

// The D-Bus plumbing the AT-SPI backends share: a connection of their own to
// the accessibility bus, bounded calls, and the object references in replies.
// Only backends of this folder include it.
namespace AtSpiBus {

using Element = A11yTree::Element;

inline const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");
inline const QString kAction = QStringLiteral("org.a11y.atspi.Action");
inline const QString kText = QStringLiteral("org.a11y.atspi.Text");
inline const QString kEditableText = QStringLiteral("org.a11y.atspi.EditableText");
inline const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

// Demarshalling a value of another signature would read garbage.
bool typed(const QDBusArgument& arg, const char* signature);
std::optional<Element> reference(const QDBusArgument& arg);
std::vector<Element> references(const QDBusArgument& arg);

// A private connection to the bus at `address`, closed with the object; not
// connected when the address is empty or cannot be reached. Every call waits
// at most `timeoutMs`.
class Connection
{
public:
    Connection(const QString& address, int timeoutMs);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool connected() const { return m_bus.isConnected(); }

    QDBusMessage call(const Element& element, const QString& interface, const QString& method,
                      const QVariantList& args = {}) const;
    static bool ok(const QDBusMessage& reply);
    static QVariant first(const QDBusMessage& reply);

    QVariant property(const Element& element, const QString& interface, const QString& name) const;
    // A text property of the Accessible interface; empty when absent.
    QString string(const Element& element, const QString& name) const;
    // The AtspiRole number; 0 when it cannot be read.
    uint role(const Element& element) const;
    std::vector<Element> children(const Element& element) const;
    // The process of a connection on the bus; -1 when unknown.
    qint64 processOf(const QString& bus) const;
    // The registry's child whose connection belongs to the pid.
    std::optional<Element> application(qint64 pid) const;

private:
    QString m_name; // the connection's own name, for closing it
    QDBusConnection m_bus;
    int m_timeoutMs;
};

} // namespace AtSpiBus
