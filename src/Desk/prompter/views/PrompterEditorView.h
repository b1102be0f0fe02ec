#pragma once

#include <QWidget>

#include <functional>

class Defaults;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// The editor's face: a note, the text bound to the stored script, the word
// count, and the button that starts the prompter (Return), off while the
// text is blank.
class PrompterEditorView : public QWidget
{
    Q_OBJECT
public:
    PrompterEditorView(Defaults& settings, std::function<void()> onStart,
                       QWidget* parent = nullptr);

    // Reads the stored text again (another page may have changed it).
    void reload();

    QPlainTextEdit* editor() const { return m_editor; }
    QLabel* count() const { return m_count; }
    QPushButton* startButton() const { return m_start; }

private:
    void edited();
    void showCount();

    Defaults& m_settings;
    std::function<void()> m_onStart;
    QPlainTextEdit* m_editor = nullptr;
    QLabel* m_count = nullptr;
    QPushButton* m_start = nullptr;
    bool m_loading = false; // reload() is filling the editor
};
