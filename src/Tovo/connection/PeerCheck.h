#pragma once

#include <QByteArray>
#include <QFuture>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

// The server node pinned at the first sign-in, as the Tailscale tool names it.
struct TovoPeer
{
    QString stableID;
    QString name; // the fully qualified tailnet name

    // {"stableID":…,"name":…}
    QByteArray toJson() const;
    static std::optional<TovoPeer> fromJson(const QByteArray& data);
    bool operator==(const TovoPeer&) const = default;
};

// Who the server address belongs to inside the tailnet, through the Tailscale
// command-line tool, and whether that node is the one to talk to.
namespace PeerCheck {

struct Ok
{
    TovoPeer peer;
    bool first = false; // nothing was pinned yet: pin this one
    bool operator==(const Ok&) const = default;
};
struct Mismatch
{
    QString expected;
    QString found;
    bool operator==(const Mismatch&) const = default;
};
struct Unavailable
{
    QString text;
    bool operator==(const Unavailable&) const = default;
};
using Verdict = std::variant<Ok, Mismatch, Unavailable>;

// The case and its payload, for the checks' details.
QString written(const Verdict& verdict);

// The tool's usual places; the first executable one is used.
QStringList toolPaths();
// Runs `<tool> whois --json -- <host>` with an argument list, no shell; its
// standard output when it exits 0 within limit seconds, else nothing. A
// tool that is missing, fails to start or hangs gives nothing, and so does a
// host beginning with "-", for which no process is started. GUI thread.
QFuture<std::optional<QByteArray>> run(const QString& host, const QStringList& tools = toolPaths(),
                                       double limit = 3);

Verdict evaluate(const QByteArray& data, const std::optional<TovoPeer>& expected);

} // namespace PeerCheck
