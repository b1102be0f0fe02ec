#include "privacy/HangUpAX.h"

#include "base/Clock.h"
#include "base/Paths.h"
#include "base/SafeFile.h"
#include "platform/dbus/A11yBus.h"
#include "platform/dbus/AtSpiTree.h"

#include <QDateTime>
#include <QDir>

#include <chrono>
#include <thread>

namespace HangUpAX {

namespace {

using Element = A11yTree::Element;
using Role = A11yTree::Role;

QString roleName(Role role)
{
    switch (role) {
    case Role::button:
        return QStringLiteral("AXButton");
    case Role::menuButton:
        return QStringLiteral("AXMenuButton");
    case Role::checkBox:
        return QStringLiteral("AXCheckBox");
    case Role::popUpButton:
        return QStringLiteral("AXPopUpButton");
    case Role::image:
        return QStringLiteral("AXImage");
    case Role::group:
        return QStringLiteral("AXGroup");
    case Role::other:
        return QString();
    }
    return QString();
}

QString quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

struct Candidate
{
    Element element;
    int rank = 0;
};

void compete(std::optional<Candidate>& candidate, const Element& element, std::optional<int> rank)
{
    if (rank && (!candidate || *rank < candidate->rank))
        candidate = Candidate{element, *rank};
}

// One window, breadth first, until its queue, its element bound or its time ends.
std::optional<Candidate> searchWindow(A11yTree& tree, const Element& window, bool confirmOnly,
                                      QStringList& report, double limit, const Time& time,
                                      const Bounds& bounds)
{
    std::vector<Element> queue{window};
    std::optional<Candidate> candidate;
    for (size_t index = 0;
         index < queue.size() && int(index) < bounds.elements && time.now() < limit; ++index) {
        const Element element = queue[index];
        const Role role = tree.role(element);
        if (role != Role::other) {
            const QStringList labels = tree.labels(element);
            const QString id = tree.identifier(element);
            const bool bare = labels.isEmpty() && id.isEmpty();
            if (!(bare && (role == Role::image || role == Role::group))) {
                if (report.size() < bounds.reportLines && !(role == Role::group && id.isEmpty())) {
                    QStringList parts{QStringLiteral(" "), roleName(role)};
                    for (const QString& label : labels)
                        parts << quoted(label.left(bounds.labelChars));
                    if (!id.isEmpty())
                        parts << QStringLiteral("id=") + id.left(bounds.labelChars);
                    report << parts.join(QLatin1Char(' '));
                }
                for (const QString& label : labels)
                    compete(candidate, element, HangUpRules::rank(label, confirmOnly));
                if (!confirmOnly)
                    compete(candidate, element, HangUpRules::rank(HangUpRules::Identifier{id}));
            }
        }
        const std::vector<Element> children = tree.children(element);
        queue.insert(queue.end(), children.begin(), children.end());
    }
    return candidate;
}

bool endsForEveryone(A11yTree& tree, const Element& element)
{
    for (const QString& label : tree.labels(element)) {
        if (HangUpRules::never(label))
            return true;
    }
    return HangUpRules::never(HangUpRules::Identifier{tree.identifier(element)});
}

QStringList titles(const std::vector<A11yTree::Window>& windows)
{
    QStringList list;
    for (const A11yTree::Window& window : windows)
        list << window.title;
    return list;
}

} // namespace

std::optional<Element> best(A11yTree& tree, bool confirmOnly, QStringList& report, const Time& time,
                            const Bounds& bounds)
{
    const std::vector<A11yTree::Window> windows = tree.windows();
    const double deadline = time.now() + bounds.total;
    for (const int i : HangUpRules::callWindowFirst(titles(windows))) {
        const A11yTree::Window& window = windows[size_t(i)];
        report << QStringLiteral("window ") + quoted(window.title);
        const double limit = std::min(time.now() + bounds.window, deadline);
        const auto found =
            searchWindow(tree, window.element, confirmOnly, report, limit, time, bounds);
        if (found)
            return found->element;
    }
    return std::nullopt;
}

bool press(A11yTree& tree, const Element& element)
{
    std::optional<Element> next = element;
    for (int step = 0; step < 3 && next; ++step) {
        // The element itself was chosen by its label; an ancestor must not
        // end the meeting for everyone.
        if (step > 0 && endsForEveryone(tree, *next))
            return false;
        if (tree.press(*next))
            return true;
        next = tree.parent(*next);
    }
    return false;
}

QString reportPath(const QString& dir)
{
    return QDir(dir).filePath(QStringLiteral("hangup.txt"));
}

bool write(const QStringList& report, const QString& app, const QString& dir, const QDateTime& now)
{
    QDir().mkpath(dir);
    const QString head =
        QStringLiteral("Ombry · no hang-up button found in ") + app + QStringLiteral(" · ") +
        now.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" +0000");
    // it holds the labels of other people's calls
    return !SafeFile::write(
        reportPath(dir),
        (head + QLatin1Char('\n') + report.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8(),
        SafeFile::ownerOnly);
}

HangUpRules::Outcome walk(A11yTree& tree, const Walk& walk, const Time& time)
{
    using Outcome = HangUpRules::Outcome;
    const auto fail = [&](const QStringList& report) {
        write(report, walk.name, walk.reportDir, QDateTime::currentDateTimeUtc());
    };
    if (walk.wakeWeb)
        time.sleep(0.4); // no AT-SPI switch to flip; the app gets its moment all the same
    QStringList report;
    if (const auto control = best(tree, false, report, time); control && press(tree, *control)) {
        time.sleep(0.7);
        QStringList discarded;
        if (const auto answer = best(tree, true, discarded, time))
            press(tree, *answer);
        return Outcome::pressed;
    }
    if (!HangUpRules::closeAsks().contains(walk.bundle)) {
        fail(report);
        return Outcome::notFound;
    }
    const std::vector<A11yTree::Window> windows = tree.windows();
    if (windows.empty()) {
        fail(QStringList{QStringLiteral("no window readable")} + report);
        return Outcome::notFound;
    }
    const QStringList names = titles(windows);
    const std::vector<int> meetings = HangUpRules::meetingWindows(names);
    if (meetings.empty()) {
        QStringList all;
        for (const QString& title : names)
            all << quoted(title);
        fail(QStringList{QStringLiteral("no meeting window among: ") +
                         all.join(QStringLiteral(", "))} +
             report);
        return Outcome::noMeeting;
    }
    const A11yTree::Window& meeting = windows[size_t(meetings.front())];
    if (!tree.closeWindow(meeting)) {
        fail(QStringList{QStringLiteral("meeting window ") + quoted(meeting.title) +
                         QStringLiteral(": its close button could not be pressed")} +
             report);
        return Outcome::notFound;
    }
    time.sleep(0.8);
    QStringList asked;
    if (const auto answer = best(tree, true, asked, time); answer && press(tree, *answer))
        return Outcome::pressed;
    if (HangUpRules::meetingWindows(titles(tree.windows())).empty())
        return Outcome::pressed; // the meeting window is gone: the meeting has ended
    fail(QStringList{QStringLiteral("closed ") + quoted(meeting.title) +
                     QStringLiteral("; Zoom asks, no ") + quoted(QStringLiteral("Leave meeting")) +
                     QStringLiteral(" to press:")} +
         asked);
    return Outcome::asks;
}

HangUpRules::Outcome run(qint32 pid, const QString& bundle, bool wakeWeb, const QString& name)
{
    const std::unique_ptr<A11yTree> tree = AtSpiTree::open(A11yBus::address(), pid);
    const Time time{.now = &Clock::now, .sleep = [](double seconds) {
                        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
                    }};
    return walk(*tree,
                {.bundle = bundle, .wakeWeb = wakeWeb, .name = name, .reportDir = Paths::logsDir()},
                time);
}

} // namespace HangUpAX
