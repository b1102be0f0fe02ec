#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <utility>

// What two computers running Ombry agree on byte for byte: the device id, the
// service name, the frame and its header, the limits and the trust rule; and
// the small pure rules of closeness, the screen edge and received names.
// No state: callable from any thread.
namespace NearbyRules {

inline constexpr char serviceType[] = "_ombry._tcp";
inline constexpr char idAlphabet[] = "abcdefghijkmnpqrstuvwxyz23456789";
inline constexpr int idLength = 10;
inline constexpr int maxHeader = 4096;
inline constexpr qint64 maxFile = 2'000'000'000;
inline constexpr qint64 maxClip = 4'000'000;
inline constexpr char taken = 0x01; // the one answer byte

// The header of one message, keys in this order on the wire.
struct Header
{
    qint64 v = 1; // always 1 when sent; receivers do not read it
    QString kind; // "pair", "pairOK", "file" or "clip"
    QString from; // the sender's device id
    QString name; // the sender's computer name
    QString token;
    QString file;       // the file's name for "file", else empty
    qint64 size = 0;    // body bytes
    double seconds = 0; // a clip's length
    bool operator==(const Header&) const = default;
};

// Peer id -> [name, token].
using PairTable = QMap<QString, QStringList>;

// The length then the header's compact JSON; nothing when the header cannot
// be encoded (a length that is not finite) or its JSON passes 4096 bytes.
std::optional<QByteArray> frame(const Header& header);
// The first four bytes as a big-endian length; nothing under 4 bytes or
// outside 1 ... 4096.
std::optional<int> length(const QByteArray& bytes);
// A header from its JSON: all eight keys with their JSON types (size and v
// integers, seconds any number); nothing otherwise. The sender's name comes
// without direction marks.
std::optional<Header> decode(const QByteArray& json);

// "OM1|" + id + "|" + the name ("|" made blanks), cut by grapheme from its end
// until under 64 UTF-8 bytes.
QString serviceName(const QString& id, const QString& name);
// (id, name) of a browsed name, the name without direction marks; "Computer"
// for an empty name part.
std::optional<std::pair<QString, QString>> parse(const QString& instance);

bool trusted(const Header& header, const PairTable& paired);
// RSSI readings in dBm, oldest first.
bool close(const QList<int>& readings);
bool atEdge(double x, const QList<QRectF>& screens, const QString& side);
// The text without the marks that reorder what follows them on screen
// (U+061C, U+200E-200F, U+202A-202E, U+2066-2069); the joiner U+200D stays.
QString withoutDirection(const QString& text);
// A name that is safe to create in the received-files folder.
QString safeName(const QString& name);
QString newID();

// The stored pair table: an object whose every value is a list of strings;
// any other shape reads as empty.
PairTable pairTable(const QVariant& stored);
QVariantMap stored(const PairTable& table);

} // namespace NearbyRules
