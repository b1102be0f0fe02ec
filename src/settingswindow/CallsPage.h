#pragma once

#include <QWidget>

#include <functional>

class HoldWatch;
class QLineEdit;
class QPushButton;
class SPicker;
class SRow;
class SSwitch;
struct PageFace;

// The page of the help during calls: the talk meter, hearing the user's
// name, subtitles, notes for to-dos and the hold-music watch. It only writes
// the keys and asks for what the call features need.
class CallsPage : public QWidget
{
    Q_OBJECT
public:
    // Empty members take the application's own.
    struct Services
    {
        std::function<void()> prepare;     // CallEars::shared().prepare()
        std::function<QString()> fullName; // CallEars::fullUserName()
        HoldWatch* hold = nullptr;         // HoldWatch::shared()
    };

    CallsPage(const PageFace& face, Services services, QWidget* parent = nullptr);
    explicit CallsPage(const PageFace& face)
        : CallsPage(face, Services())
    {}

    // "calls.names", or the first name of the user while it is unset.
    QString names() const;

    SSwitch* meterSwitch() const { return m_meter; }
    SSwitch* nameSwitch() const { return m_name; }
    SSwitch* todosSwitch() const { return m_todos; }
    QLineEdit* namesField() const { return m_names; }
    SRow* namesRow() const { return m_namesRow; }
    SPicker* subtitlesPicker() const { return m_from; }
    SPicker* languagePicker() const { return m_to; }
    QWidget* languageRow() const { return m_toRow; }
    QPushButton* holdButton() const { return m_hold; }

private:
    void redraw();
    void prepare();
    HoldWatch& holdWatch() const;
    // A switch of the call features: the key first, then the prompts when on.
    SSwitch* ready(const QString& key);

    Services m_s;
    SSwitch* m_meter = nullptr;
    SSwitch* m_name = nullptr;
    SSwitch* m_todos = nullptr;
    QWidget* m_namesDivider = nullptr;
    SRow* m_namesRow = nullptr;
    QLineEdit* m_names = nullptr;
    SPicker* m_from = nullptr;
    QWidget* m_toDivider = nullptr;
    QWidget* m_toRow = nullptr;
    SPicker* m_to = nullptr;
    QPushButton* m_hold = nullptr;
};
