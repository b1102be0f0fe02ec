#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>
#include <vector>

// What a check of the notch panel can find, in the order checks list them.
enum class ShellProblem {
    notInWindowList,
    misplaced,
    wrongSize,
    notchSize,
    offScreen,
    hiddenButWanted,
    shownButNotWanted,
};
QString words(ShellProblem problem);
QString toRaw(ShellProblem problem);

// The record of the panel's health checks: the time of the last one and the
// last ten that found something or were asked for by hand.
class ShellDoctor : public QObject
{
    Q_OBJECT
public:
    struct Entry
    {
        QUuid id;
        QDateTime at;
        QString why;
        std::vector<ShellProblem> found;
        QString action;
        bool fixed = false;
        QString line() const;
        bool operator==(const Entry&) const = default;
    };

    static ShellDoctor& shared();
    explicit ShellDoctor(QObject* parent = nullptr);

    void record(const QString& why, const std::vector<ShellProblem>& found, const QString& action,
                bool fixed);
    const std::vector<Entry>& log() const { return m_log; }
    std::optional<QDateTime> lastCheck() const { return m_lastCheck; }
    void setLastCheck(const std::optional<QDateTime>& at);

    // The check-by-hand hook, set by the shell's setup.
    std::function<void()> runNow;

    static constexpr int capacity = 10;

signals:
    void logChanged();
    void lastCheckChanged();

private:
    std::vector<Entry> m_log; // newest first
    std::optional<QDateTime> m_lastCheck;
};
