#include "shell/ShellDoctor.h"

#include "base/Log.h"

#include <QCoreApplication>
#include <QPointer>

namespace {
const QString kByHand = QStringLiteral("Checked by hand");
}

QString words(ShellProblem problem)
{
    switch (problem) {
    case ShellProblem::notInWindowList:
        return QStringLiteral("the window server doesn't list the window");
    case ShellProblem::misplaced:
        return QStringLiteral("the window moved");
    case ShellProblem::wrongSize:
        return QStringLiteral("the window has the wrong size");
    case ShellProblem::notchSize:
        return QStringLiteral("the notch's size changed");
    case ShellProblem::offScreen:
        return QStringLiteral("the window is off every screen");
    case ShellProblem::hiddenButWanted:
        return QStringLiteral("hidden while it should show");
    case ShellProblem::shownButNotWanted:
        return QStringLiteral("showing while it should hide");
    }
    return {};
}

QString toRaw(ShellProblem problem)
{
    switch (problem) {
    case ShellProblem::notInWindowList:
        return QStringLiteral("notInWindowList");
    case ShellProblem::misplaced:
        return QStringLiteral("misplaced");
    case ShellProblem::wrongSize:
        return QStringLiteral("wrongSize");
    case ShellProblem::notchSize:
        return QStringLiteral("notchSize");
    case ShellProblem::offScreen:
        return QStringLiteral("offScreen");
    case ShellProblem::hiddenButWanted:
        return QStringLiteral("hiddenButWanted");
    case ShellProblem::shownButNotWanted:
        return QStringLiteral("shownButNotWanted");
    }
    return {};
}

QString ShellDoctor::Entry::line() const
{
    if (found.empty())
        return why + QStringLiteral(": all good");
    QStringList parts;
    for (const ShellProblem p : found)
        parts << words(p);
    return why + QStringLiteral(": ") + parts.join(QStringLiteral(", ")) + QStringLiteral(" → ") +
           action + (fixed ? QStringLiteral(" — fixed") : QStringLiteral(" — STILL WRONG"));
}

ShellDoctor& ShellDoctor::shared()
{
    static QPointer<ShellDoctor> instance;
    if (!instance)
        instance = new ShellDoctor(QCoreApplication::instance());
    return *instance;
}

ShellDoctor::ShellDoctor(QObject* parent)
    : QObject(parent)
{}

void ShellDoctor::setLastCheck(const std::optional<QDateTime>& at)
{
    if (m_lastCheck == at)
        return;
    m_lastCheck = at;
    emit lastCheckChanged();
}

void ShellDoctor::record(const QString& why, const std::vector<ShellProblem>& found,
                         const QString& action, bool fixed)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    setLastCheck(now);
    if (found.empty() && why != kByHand)
        return;
    m_log.insert(m_log.begin(), Entry{QUuid::createUuid(), now, why, found, action, fixed});
    if (m_log.size() > size_t(capacity))
        m_log.resize(size_t(capacity));
    emit logChanged();
    Log::line("[shell]", m_log.front().line());
}
