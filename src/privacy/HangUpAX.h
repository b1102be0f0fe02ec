#pragma once

#include "platform/dbus/A11yTree.h"
#include "privacy/HangUpRules.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The hang-up walk: reads the call app's accessibility tree, presses its best
// hang-up control and answers the leave question. Blocks its thread.
namespace HangUpAX {

// Time as the walk sees it: the monotonic clock and real sleeps in the
// product, a clock the test moves in tests.
struct Time
{
    std::function<double()> now; // seconds
    std::function<void(double seconds)> sleep;
};

struct Bounds
{
    int elements = 3000; // per window
    double window = 1.2; // seconds per window
    double total = 4;    // seconds for all windows
    int reportLines = 400;
    int labelChars = 50;
};

// The best hang-up control of the app, or none; extends `report` with what it saw.
std::optional<A11yTree::Element> best(A11yTree& tree, bool confirmOnly, QStringList& report,
                                      const Time& time, const Bounds& bounds = {});
// Presses the element, else its parent, else its grandparent; an ancestor
// that ends a meeting for everyone is never pressed.
bool press(A11yTree& tree, const A11yTree::Element& element);

struct Walk
{
    QString bundle;
    bool wakeWeb = false;
    QString name;      // the app's name for the report
    QString reportDir; // the logs folder
};
// One whole hang-up on an open tree.
HangUpRules::Outcome walk(A11yTree& tree, const Walk& walk, const Time& time);
// One whole hang-up of the app with that pid over the desktop's accessibility
// bus, on the monotonic clock; a failure's report goes to the logs folder.
// Blocks for seconds: never on the GUI thread.
HangUpRules::Outcome run(qint32 pid, const QString& bundle, bool wakeWeb, const QString& name);

// The report file's path in `dir`.
QString reportPath(const QString& dir);
// Replaces the report file atomically, UTF-8, mode 0600; false on a write error.
bool write(const QStringList& report, const QString& app, const QString& dir, const QDateTime& now);

} // namespace HangUpAX
