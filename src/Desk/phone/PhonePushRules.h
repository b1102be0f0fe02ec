#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>

// The pure rules of the phone link: the pairing code, the push services the
// computer may send to, and the message the phone's page shows.
namespace PhonePushRules {

// The Latin capitals without I and O, then the digits 2 to 9.
inline constexpr char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";

// "XXXXX-XXXXX" from the low five bits of the first ten bytes; "" with fewer.
QString code(const QByteArray& bytes);

// The browsers' push services: Firebase Cloud Messaging, Apple's Web Push,
// Mozilla's two hosts; and Windows' notification hosts, one label under the suffix.
struct PushHosts
{
    QStringList exact;
    QString windowsSuffix; // with its leading dot
};
const PushHosts& pushHosts();

// https, no user, password or explicit port, on one of the push hosts.
bool pushHostOK(const QUrl& url);

// The phone's message: {"at":ms,"body":…,"tag":…,"title":…}, the texts cut to
// 300, 40 and 120 characters.
QByteArray payload(const QString& title, const QString& body, const QString& tag,
                   const QDateTime& at);

} // namespace PhonePushRules
