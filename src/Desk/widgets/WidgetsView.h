#pragma once

#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <functional>

class DeskNotes;
class DeskShortcuts;
class DeskTimers;
class DeskTodos;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

// The content of "Notes & Timers": timers, the to-do list, the note pad and
// the favourite shortcuts, one grouped section each. The models hold every
// state but the three texts being typed.
class WidgetsView : public QWidget
{
    Q_OBJECT
public:
    struct Models
    {
        DeskTimers* timers = nullptr; // none: the shared models
        DeskTodos* todos = nullptr;
        DeskNotes* notes = nullptr;
        DeskShortcuts* shortcuts = nullptr;
        std::function<QDateTime()> now; // empty: the wall clock (the count-downs)
    };

    static constexpr int kWidth = 460; // pt
    static constexpr int kHeight = 600;

    explicit WidgetsView(const Models& models, QWidget* parent = nullptr);

protected:
    // The window closing or hiding saves the pad at once.
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* timersSection();
    QWidget* todoSection();
    QWidget* notesSection();
    QWidget* shortcutsSection();
    void timerRows();
    void todoRows();
    void notesState();
    void shortcutRows();
    void startCustom();
    void addTodo();
    QDateTime now() const;

    Models m;
    QLineEdit* m_custom = nullptr;  // the typed minutes
    QLineEdit* m_label = nullptr;   // the typed label of new timers
    QLineEdit* m_newTodo = nullptr; // the typed to-do
    QPushButton* m_start = nullptr;
    QPushButton* m_add = nullptr;
    QVBoxLayout* m_timerRows = nullptr;
    QLabel* m_todoTitle = nullptr;
    QLabel* m_todoReadOnly = nullptr;
    QVBoxLayout* m_todoRows = nullptr;
    QLabel* m_problem = nullptr;
    QPlainTextEdit* m_editor = nullptr;
    bool m_syncing = false; // the editor takes the model's text
    QWidget* m_favorites = nullptr;
    QPushButton* m_choose = nullptr;
    QLabel* m_none = nullptr;
    QVBoxLayout* m_toggles = nullptr;
};
