#pragma once

#include "Tovo/ask/AskModel.h"

#include <QObject>

#include <functional>
#include <memory>

class Dictation;
class InputPanel;
class QScreen;

// The floating panel under the notch where the user asks the platform's
// assistant or captures a note. One model for the life of the application;
// the panel is made on first show and only hidden afterwards. Its frame
// comes from resize() alone.
class AskBar : public QObject
{
    Q_OBJECT
public:
    struct Services
    {
        AskModel::Services model;
        std::function<Grab::Selection()> selection; // empty: the front application's
        std::function<QScreen*()> screen;           // empty: the notch's screen
        Dictation* dictation = nullptr;             // none: the shared one
    };

    static constexpr int width = 460;

    static AskBar& shared();
    explicit AskBar(Services services, QObject* parent = nullptr);
    ~AskBar() override;

    AskModel& model() { return *m_model; }
    InputPanel* panel() const { return m_panel.get(); }
    bool shown() const;

    // Opens the bar in `mode`, or closes it when it shows that mode already.
    void toggle(AskModel::Mode mode);
    // Opens the bar for voice talk.
    void talk();
    // Hides the bar and ends what runs in it; the question, context, answer
    // and history stay for the next opening.
    void close();
    // The panel's frame from the model, under the notch screen's top.
    void resize();

    // What the bar's height depends on.
    struct Layout
    {
        bool talk = false;        // the talk strip
        bool context = false;     // the selected-text row
        bool failed = false;      // a refusal's line
        bool needCode = false;    // the step-up code's field
        bool codeError = false;   // and its error line
        bool answerShown = false; // the answer, or a proposal card
        bool operator==(const Layout&) const = default;
    };
    static Layout layout(const AskModel& model);
    // The bar's height, in logical pixels.
    static int height(const Layout& layout);
    static int height(const AskModel& model) { return height(layout(model)); }

private:
    void readSelection();
    void resetAnswer();
    void makePanel();
    void front();
    Dictation& dictation() const;
    QScreen* screen() const;

    Services m_services;
    AskModel* m_model;                   // a child of the bar
    std::unique_ptr<InputPanel> m_panel; // none until first shown, then only hidden
};
