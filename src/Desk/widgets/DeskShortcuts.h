#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class Defaults;
class TovoPills;

// The user's favourite shortcuts, run through the shortcuts command-line
// tool in the background, one at a time, each with a pill that tells how it
// went. Linux has no such tool: the listing then finds nothing and no
// favourite can run.
class DeskShortcuts : public QObject
{
    Q_OBJECT
public:
    struct Services
    {
        Defaults* settings = nullptr; // none: the standard domain
        QString tool;                 // empty: kTool
        TovoPills* pills = nullptr;   // none: the shared queue
        double listLimit = 8;         // s
        double runLimit = 120;        // s
    };

    static constexpr char kTool[] = "/usr/bin/shortcuts";
    static constexpr char kKey[] = "desk.shortcuts";
    static constexpr double kPillSeconds = 6;

    static DeskShortcuts& shared();
    explicit DeskShortcuts(Services services, QObject* parent = nullptr);

    // Every shortcut, sorted; none until the first listing has finished.
    const std::optional<QStringList>& all() const { return m_all; }
    // In the order they were chosen; at most four.
    const QStringList& favorites() const { return m_favorites; }
    // The shortcut that runs now.
    const std::optional<QString>& busy() const { return m_busy; }

    // Lists the shortcuts in the background; a listing that fails finds none.
    void list();
    void toggleFavorite(const QString& name);
    // Runs the shortcut in the background unless one runs already.
    void run(const QString& name);

signals:
    void allChanged();
    void favoritesChanged();
    void busyChanged();

private:
    void setAll(const QStringList& all);
    void setBusy(const std::optional<QString>& busy);
    QString tool() const;
    Defaults& settings() const;

    Services m_services;
    std::optional<QStringList> m_all;
    QStringList m_favorites;
    std::optional<QString> m_busy;
};
