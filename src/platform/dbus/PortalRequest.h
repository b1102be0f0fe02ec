#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QVariantMap>

#include <functional>

class BusNameOwner;

// One call to the desktop portal with its Request handshake: the Response is
// followed on the request's path before the call goes out, so no answer is
// missed, and only the portal's own bus owner may give it. The request
// deletes itself once it has answered.
class PortalRequest final : public QObject
{
    Q_OBJECT
public:
    static const QString service; // org.freedesktop.portal.Desktop
    static const QString path;    // its object

    // `error` names a call that failed outright (no portal, no such
    // interface); otherwise `code` 0 is success, 1 the user's refusal, 2 any
    // other end.
    struct Answer
    {
        QString error;
        uint code = 2;
        QVariantMap results;
    };

    // `call` carries `handleToken` as its handle_token; `owner` follows the
    // portal's name and outlives the request.
    PortalRequest(QDBusConnection bus, const BusNameOwner& owner, const QDBusMessage& call,
                  const QString& handleToken, std::function<void(const Answer&)> done,
                  QObject* parent);

    // A fresh handle token.
    static QString token();
    // An a{sv} as a bus message hands it over.
    static QVariantMap vardict(const QVariant& raw);

private slots:
    void response(const QDBusMessage& message);

private:
    void follow(const QString& requestPath);
    void finish(const Answer& answer);

    QDBusConnection m_bus;
    const BusNameOwner& m_owner;
    std::function<void(const Answer&)> m_done;
    QString m_path;
};
