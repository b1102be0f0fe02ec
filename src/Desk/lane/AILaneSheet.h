#pragma once

#include "Desk/lane/LaneMissionsDTO.h"

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class AILane;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

// The content of the "Claude sessions" window: the sessions with their
// states, the hooks block while it is not installed, and the platform's
// missions while the platform is on. Laid out again on every change of the
// lane or the veil, and on every show, so the block's box goes once pasted.
class AILaneSheet : public QWidget
{
    Q_OBJECT
public:
    // What the sheet reads and reaches; empty members take the system's own.
    struct Services
    {
        AILane* lane = nullptr;
        std::function<bool()> veiled;
        std::function<bool()> installed;
        std::function<void(const QString& text)> copy;
        std::function<void(const QString& identifier)> showTerminal;
        std::function<void(const QUrl& url)> openUrl;
        std::function<QDateTime()> now;
    };

    explicit AILaneSheet(QWidget* parent = nullptr);
    explicit AILaneSheet(Services services, QWidget* parent = nullptr);

    bool copied() const { return m_copied; }
    // Lays the sheet out again from what it reads now.
    void rebuild();

    // The queue line: "3 queued · 2 drafts waiting for your OK"; none when
    // both counts are 0 or absent.
    static std::optional<QString> queueLine(const LaneMissionsDTO& missions);
    // "Nothing running", or "Working on a mission" with its timeout.
    static QString runningLine(const LaneMissionsDTO& missions, const QDateTime& now);
    // The short name of the platform's server after "TOVO on ": a setting.
    static QString serverName();

    static constexpr int shownMissions = 6;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void addSessions();
    void addSetup();
    void addMissions();

    Services m;
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_column = nullptr;
    bool m_copied = false;
};
