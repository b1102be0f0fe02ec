#pragma once

#include "platform/x11/WindowList.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

// Which window "Done?" watches and when its picture has settled; pure.
namespace DoneRules {

// The window a watch follows.
struct Target
{
    quint32 id = 0;
    qint64 pid = 0;
    QString owner;
    QString title;

    bool operator==(const Target&) const = default;
};

// The first window, front to back, of another process, on the normal layer,
// with a number and at least 120 × 80.
std::optional<Target> front(const std::vector<WindowList::Window>& frontToBack, qint64 me);

// Pixels more than 10 grey levels apart; the largest int for thumbnails of
// different sizes.
int changed(const QByteArray& a, const QByteArray& b);

// The still-detector: done once the picture moved and then stayed still for
// the quiet time.
struct Watch
{
    std::optional<QByteArray> last; // the picture the next ones are held against
    bool moved = false;
    double still = 0; // seconds since `last` was taken

    bool frame(const QByteArray& thumbnail, double dt, double quiet);
    // Still for the quiet time without ever having moved: worth saying once.
    bool idle(double quiet) const { return !moved && still >= quiet; }
};

} // namespace DoneRules
