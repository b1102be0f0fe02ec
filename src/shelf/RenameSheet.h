#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class RenameModel;

// The rename window's content: the name field, the note under it, and the
// row with "Undo rename" while it is offered and the default "Rename".
class RenameSheet : public QWidget
{
    Q_OBJECT
public:
    struct Actions
    {
        std::function<void()> rename;
        std::function<void()> undo;
    };
    RenameSheet(RenameModel& model, Actions actions, QWidget* parent = nullptr);

    QLineEdit* field() const { return m_field; }
    QLabel* noteLabel() const { return m_note; }
    QPushButton* undoButton() const { return m_undo; }
    QPushButton* renameButton() const { return m_rename; }

private:
    void refresh();

    RenameModel& m_model;
    Actions m_actions;
    QLineEdit* m_field = nullptr;
    QLabel* m_note = nullptr;
    QPushButton* m_undo = nullptr;
    QLabel* m_for = nullptr;
    QPushButton* m_rename = nullptr;
};
