#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class Defaults;
class TovoPills;

// The user's favourite shortcuts. Linux has no shortcuts tool, and a program
// of that name would be someone else's, so none is run: a listing finds
// nothing, and a favourite kept in the settings fails at once with its pill.
class DeskShortcuts : public QObject
{
    Q_OBJECT
public:
    struct Services
    {
        Defaults* settings = nullptr; // none: the standard domain
        TovoPills* pills = nullptr;   // none: the shared queue
    };

    static constexpr char kKey[] = "desk.shortcuts";
    static constexpr double kPillSeconds = 6;

    static DeskShortcuts& shared();
    explicit DeskShortcuts(Services services, QObject* parent = nullptr);

    // Every shortcut, sorted; none until the first listing.
    const std::optional<QStringList>& all() const { return m_all; }
    // In the order they were chosen; at most four.
    const QStringList& favorites() const { return m_favorites; }

    // Finds no shortcut: there is nothing to ask.
    void list();
    void toggleFavorite(const QString& name);
    // Offers the failed pill: there is nothing to run it.
    void run(const QString& name);

signals:
    void allChanged();
    void favoritesChanged();

private:
    Defaults& settings() const;

    Services m_services;
    std::optional<QStringList> m_all;
    QStringList m_favorites;
};
