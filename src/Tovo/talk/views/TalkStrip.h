#pragma once

#include <QWidget>

#include <functional>

class AskModel;
class QLabel;
class QPushButton;
class QToolButton;
class Talk;
class TalkCircle;

// The ask bar's voice row: the circle, the status line with what was heard
// or why the answer stayed silent, the speaker button and "Show the text".
class TalkStrip : public QWidget
{
    Q_OBJECT
public:
    TalkStrip(AskModel& model, Talk& talk, std::function<void()> resize, QWidget* parent = nullptr);
    ~TalkStrip() override;

    TalkCircle* circle() const { return m_circle; }

private:
    void sync();

    AskModel& m_model;
    Talk& m_talk;
    std::function<void()> m_resize; // the bar's frame follows the text shown
    TalkCircle* m_circle;
    QLabel* m_line;
    QLabel* m_under; // heard words, or the silent reason
    QToolButton* m_speaker;
    QPushButton* m_showText;
};
