#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class AskModel;
class Dictation;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;
class Talk;
class VeilCenter;

// The ask bar's content: a dark rounded card with the header, the selected
// text row, the question field and whatever the model's state calls for
// below it. It never sizes its window; it fills it from the top.
class AskView : public QWidget
{
    Q_OBJECT
public:
    struct Services
    {
        std::function<void()> close;    // the bar's close()
        Dictation* dictation = nullptr; // none: the shared one
        VeilCenter* veil = nullptr;     // none: the shared veil
        Talk* talk = nullptr;           // none: no voice row
        std::function<void()> resize;   // the bar's resize(), which the voice row calls
    };

    AskView(AskModel& model, Services services, QWidget* parent = nullptr);
    ~AskView() override;

    // The question field, the code field and the answer text (tests, snapshots).
    QPlainTextEdit* questionField() const { return m_question; }
    QLineEdit* codeField() const { return m_code; }
    QLabel* answerLabel() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* header();
    QWidget* contextRow();
    QWidget* questionRow();
    QWidget* codeBox();
    QWidget* phaseRow();
    QWidget* answerArea();
    void sync();
    void syncQuestion();
    void buildAnswer();
    void fitQuestion();
    void dictate();
    Dictation& dictation() const;

    AskModel& m_model;
    Services m_services;
    QVBoxLayout* m_layout = nullptr;
    QLabel* m_symbol = nullptr;
    QLabel* m_title = nullptr;
    QToolButton* m_fr = nullptr;
    QToolButton* m_en = nullptr;
    QWidget* m_contextRow = nullptr;
    QCheckBox* m_useContext = nullptr;
    QPushButton* m_draft = nullptr;
    QPlainTextEdit* m_question = nullptr;
    QToolButton* m_mic = nullptr;
    QLabel* m_problem = nullptr;
    QWidget* m_codeBox = nullptr;
    QLabel* m_waiting = nullptr;
    QLineEdit* m_code = nullptr;
    QPushButton* m_confirm = nullptr;
    QLabel* m_codeError = nullptr;
    QWidget* m_asking = nullptr;
    QLabel* m_failed = nullptr;
    QScrollArea* m_answerArea = nullptr;
    QVBoxLayout* m_answerLayout = nullptr;
    QPointer<QWidget> m_gate; // the answer behind the veil's gate
    QLabel* m_cut = nullptr;
    QLabel* m_ignored = nullptr;
    QPointer<QWidget> m_card; // the proposal card
    QLabel* m_footer = nullptr;
    bool m_syncing = false; // a model change being shown, not a user's edit
    bool m_wasNeedingCode = false;
};
