#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QPushButton;

// The list of a call's to-dos, each with its own copy button, and a "Copy all".
class CallTodosView : public QWidget
{
    Q_OBJECT
public:
    using Copy = std::function<void(const QString& text)>;

    // `copy` empty: the clipboard model's.
    CallTodosView(const QStringList& todos, const QString& title, Copy copy = {},
                  QWidget* parent = nullptr);
    // The to-dos and the title the call ears hold now.
    static CallTodosView* ofEars(QWidget* parent = nullptr);

    QPushButton* copyAll() const { return m_copyAll; }

private:
    void copy(const QString& text) const;

    Copy m_copy;
    QPushButton* m_copyAll = nullptr;
};

// The To-dos window: made on its first show and kept, with a fresh view of
// the last call's to-dos at every show.
namespace CallTodosWindow {
void show();
QWidget* window();
} // namespace CallTodosWindow
