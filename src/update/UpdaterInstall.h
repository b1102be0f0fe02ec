#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class HttpClient;

// The signed in-place install: the archive and its detached signature
// fetched into a staging folder beside the install root, the signature
// checked before anything is unpacked, the staged copy checked, then one
// atomic exchange with the root.
namespace UpdateInstall {

inline constexpr char kStagingPrefix[] = ".ombry-update-";
inline constexpr char kTop[] = "Ombry"; // the archive's one top folder
inline constexpr double kTimeout = 300; // s a download may stall; the whole of the signature's
inline constexpr qint64 kMaxArchive = 512LL * 1024 * 1024;
// The slowest line an archive of the largest size still comes down on whole.
inline constexpr double kSlowestRate = 512 * 1024;                     // bytes a second (4 Mbit/s)
inline constexpr double kArchiveDeadline = kMaxArchive / kSlowestRate; // s: 1024

// The sentences a failed install returns.
QString noRoom();
QString notSent(const QString& host);
QString notFinished();
QString notSigned();
QString wouldNotUnpack();
QString noFolder();
QString notNewer();
QString notReplaced(int error);

struct Job
{
    QUrl zip;           // the release archive; its signature is at the same path + ".sig"
    QString root;       // the install root replaced
    qint64 current = 0; // the running build: the archive's must be above it
    QString publicKey;  // base64 of the raw Ed25519 key
    QString host;       // the update site's host, for the sentences
    HttpClient* http = nullptr;
    double archiveDeadline = kArchiveDeadline; // s from the request to the whole archive
};

// Fetches on the calling (GUI) thread, checks and swaps on a worker, and
// calls `done` back on `context`'s thread: none on success, else the
// sentence. Every failure removes the staging folder.
void run(const Job& job, QObject* context,
         std::function<void(const std::optional<QString>& failure)> done);

// Removes the staging folders of this user that a killed install left in `parent`.
void removeStale(const QString& parent);

} // namespace UpdateInstall
