#pragma once

#include <QWidget>

#include <functional>

class QKeyEvent;

// A floating panel that takes keyboard focus for text entry (the ask bar under
// the notch). It commits on Ctrl+Return, cancels on Escape, and handles the
// editing keys itself, ahead of the focused field.
class InputPanel : public QWidget
{
    Q_OBJECT
public:
    explicit InputPanel(const QRect& contentRect, QWidget* parent = nullptr);
    ~InputPanel() override;

    std::function<void()> onCancel;
    std::function<void()> onCommit;

    // Escape.
    void cancelOperation();
    // A key equivalent seen before the focused field; true when the panel took it.
    bool performKeyEquivalent(const QKeyEvent& event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool claims(const QKeyEvent& event) const;
    bool inside(QObject* object) const;
};
