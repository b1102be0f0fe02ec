#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <optional>

struct stat;

// The one way the program writes and reads its files. A write replaces the
// file whole or leaves the old one byte for byte; a read takes a regular file
// only, so that a FIFO, a device or a socket in a file's place never holds
// the program up.
namespace SafeFile {

// Owner read and write: the mode of every file that holds the user's data.
inline constexpr QFileDevice::Permissions ownerOnly =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// A file's identity and version: what tells one version of it from the next.
struct Status
{
    qint64 size = -1;
    quint64 inode = 0;
    qint64 modified = 0; // ns since the epoch

    bool operator==(const Status&) const = default;
};
// The status that stat, lstat or fstat gave.
Status statusOf(const struct stat& st);

// What reading a file gave.
struct Read
{
    enum class Kind { absent, read, refused };
    Kind kind = Kind::absent;
    QByteArray bytes; // read only
    QString error;    // absent and refused: the system's reason
    Status status;    // read only: the opened file's own, whatever replaced it since
};

struct ReadRules
{
    bool followLinks = true; // false: a link in the file's place is refused
    qint64 maxBytes = 0;     // a larger file is refused; 0: no bound
};

// Reads the whole file at path without ever waiting for a writer.
Read read(const QString& path, const ReadRules& rules = {});

// Replaces the file at path with bytes, whole or not at all. `permissions`
// are given to the new file; without them it keeps the old file's, or takes
// the umask's when there was none. The system's reason when it could not:
// the old file is then as it was.
std::optional<QString> write(const QString& path, const QByteArray& bytes,
                             std::optional<QFileDevice::Permissions> permissions = std::nullopt);

} // namespace SafeFile
