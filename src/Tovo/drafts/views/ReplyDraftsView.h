#pragma once

#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QWidget>

#include <functional>

class QButtonGroup;
class QHBoxLayout;
class QPushButton;
class QVBoxLayout;
class ReplyDraftsModel;
class VeilCenter;
class VeilGate;

// The content of the "Reply drafts" panel: the buyer's message, the state of
// the request and, once the drafts are there, the language and register
// pickers, the editor, the server's remarks, and Copy and Insert. Every field
// belongs to the model; the buyer's words hide behind the veil.
class ReplyDraftsView : public QWidget
{
    Q_OBJECT
public:
    struct Services
    {
        VeilCenter* veil = nullptr; // none: the shared veil
    };

    ReplyDraftsView(ReplyDraftsModel& model, Services services, QWidget* parent = nullptr);
    ~ReplyDraftsView() override;

    // The parts a test or a snapshot reads.
    QPlainTextEdit* editor() const { return m_editor; }
    QPushButton* copyButton() const { return m_copy; }
    QPushButton* insertButton() const { return m_insert; }
    QButtonGroup* languagePicker() const { return m_langs; }
    QButtonGroup* registerPicker() const { return m_registers; }

private:
    VeilGate* gate(std::function<QWidget*()> content);
    QWidget* readyPart();
    void syncLanguages();
    void syncEditor();
    void syncDropped();
    void sync();

    ReplyDraftsModel& m_model;
    VeilCenter* m_veil;
    QPointer<QLabel> m_message;        // inside its gate; none while veiled
    QPointer<QLabel> m_understood;     // inside its gate
    QPointer<QPlainTextEdit> m_editor; // inside its gate
    VeilGate* m_understoodGate = nullptr;
    QWidget* m_loading = nullptr;
    QLabel* m_failed = nullptr;
    QWidget* m_ready = nullptr;
    QHBoxLayout* m_langRow = nullptr;
    QButtonGroup* m_langs = nullptr;
    QButtonGroup* m_registers = nullptr;
    QLabel* m_figure = nullptr;
    QVBoxLayout* m_dropped = nullptr;
    QLabel* m_note = nullptr;
    QPushButton* m_copy = nullptr;
    QPushButton* m_insert = nullptr;
    QStringList m_shownLanguages; // the language buttons built
    QStringList m_shownDropped;   // the "Dropped: " lines built
    bool m_syncing = false;       // a model write, not the user's
};
