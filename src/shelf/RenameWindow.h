#pragma once

#include "base/WorkQueue.h"
#include "shelf/RenameModel.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <vector>

class QWidget;
class Shelf;

// Gives one shelf file a new name in its own folder, with a 10 s offer to
// undo it. One model and one tool window for the application's life: made
// on the first show, brought forward on every show, closed by Escape. Moves
// never replace another file.
class RenameWindow : public QObject
{
    Q_OBJECT
public:
    using WallClock = std::function<QDateTime()>;

    static RenameWindow& shared(); // on the main queue and the system clock
    RenameWindow(WorkQueue& queue, WallClock clock, QObject* parent = nullptr);
    ~RenameWindow() override;

    RenameModel& model() { return m_model; }
    QWidget* window() const { return m_window.data(); } // none until the first show

    // Loads `url` into a fresh model (ending any undo offer) and brings the window forward.
    void show(const QUrl& url, Shelf* shelf);
    // Renames the file to the field's name, or says in the note why not.
    void rename();
    // Moves the file back while the offer lasts.
    void undoRename();

    static constexpr double offer = 10;     // s the undo stays offered
    static constexpr double recheck = 10.2; // s until the button goes

private:
    void makeWindow();
    void closeWindow();
    void expire();

    WorkQueue& m_queue;
    WallClock m_clock;
    RenameModel m_model;
    QPointer<QWidget> m_window;
    std::vector<WorkItem> m_checks; // one per rename; a dropped item would not run
};
