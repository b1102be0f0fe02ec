#pragma once

#include <QWidget>

#include <functional>

class QPushButton;
class SRow;
struct PageFace;

// The page of the script shown under the camera: its size, its editor and
// showing it now.
class PrompterPage : public QWidget
{
    Q_OBJECT
public:
    // Empty members take the application's own.
    struct Services
    {
        std::function<void()> edit; // PrompterEditor::show
        std::function<void()> show; // Prompter::shared().toolTapped()
    };

    PrompterPage(const PageFace& face, Services services, QWidget* parent = nullptr);
    explicit PrompterPage(const PageFace& face)
        : PrompterPage(face, Services())
    {}

    // The words of the script: pieces between blanks and line breaks.
    static int wordCount(const QString& text);

    SRow* scriptRow() const { return m_scriptRow; }
    SRow* emptyRow() const { return m_emptyRow; }
    QPushButton* editButton() const { return m_edit; }
    QPushButton* writeButton() const { return m_write; }
    QPushButton* showButton() const { return m_show; }

private:
    void redraw();
    void edit();

    Services m_s;
    SRow* m_scriptRow = nullptr;
    SRow* m_emptyRow = nullptr;
    QPushButton* m_edit = nullptr;
    QPushButton* m_write = nullptr;
    QPushButton* m_show = nullptr;
};
