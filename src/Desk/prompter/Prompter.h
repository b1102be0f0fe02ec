#pragma once

#include "Desk/audio/MicAccess.h"
#include "Desk/prompter/PrompterRules.h"
#include "ui/MT.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class Defaults;
class MicFeed;
class Transcriber;

// The prompter: the stored text as a script, the place of the next word to
// say, and the microphone and transcriber that move it as the user speaks.
// When the voice cannot be followed, one sentence says why and the user
// moves a line at a time by hand.
class Prompter : public QObject
{
    Q_OBJECT
public:
    // Where a permission question goes: its status now, and the request.
    using Access = AccessHooks;

    struct Services
    {
        Defaults* settings = nullptr; // none: the standard settings
        MicFeed* feed = nullptr;      // none: MicFeed::shared()
        // A transcriber for a language; empty: Transcriber::make.
        std::function<std::shared_ptr<Transcriber>(const QString& language)> transcriber;
        Access microphone; // empty parts: MicAccess
        Access speech;     // empty parts: SpeechAccess
        // The dominant language of a text; empty: the machine's guesser.
        std::function<std::optional<QString>(const QString& text)> guess;
        // The user's language when the text gives none; empty: language().
        std::function<QString()> preferred;
        std::function<void()> showPanel;  // empty: PrompterPanel::shared().show()
        std::function<void()> showEditor; // empty: PrompterEditor::show
    };

    static inline const QString kKey = QStringLiteral("prompter.text");
    static inline const QString kMicrophone =
        QStringLiteral("Allow the microphone (Settings → Privacy & permissions), then ↻");
    static inline const QString kSpeech =
        QStringLiteral("Allow Speech Recognition (Settings → Privacy & permissions), then ↻");
    static inline const QString kNoMicrophone =
        QStringLiteral("The microphone didn't start — use ‹ › to move");
    static inline const QString kGaveUp =
        QStringLiteral("The voice can't be followed any more — use ‹ › to move");
    // The characters of the text its language is guessed from.
    static constexpr int guessFrom = 2000;

    // "This computer can't follow French on its own — use ‹ › to move".
    static QString cantFollow(const QString& language);
    // The user's own language ("fr", "en" or "ar"); the Desk's setup fills
    // it from the desktop's languages. Empty: "en".
    static std::function<QString()>& language();

    static Prompter& shared();
    explicit Prompter(Services services, QObject* parent = nullptr);
    ~Prompter() override;

    const PrompterRules::Script& script() const { return m_script; }
    int position() const { return m_position; }
    bool listening() const { return m_listening; }
    const std::optional<QString>& problem() const { return m_problem; }
    // How the last move of the place is shown; none: at once.
    const std::optional<MT::Anim>& positionAnim() const { return m_positionAnim; }

    // From the tools list and the settings page.
    void toolTapped();
    // Starts again from the stored text at word 0.
    void start();
    // Stops listening; the panel stays.
    void stop();
    // Moves the place by whole lines (‹ is -1, › is +1).
    void nudge(int delta);

signals:
    void scriptChanged();
    void positionChanged();
    void listeningChanged();
    void problemChanged();

private:
    QString storedText() const;
    QString chooseLanguage(const QString& text) const;
    void askSpeech();
    void listen();
    void heard(const QString& text, bool final);
    void gaveUp(const Transcriber* which);
    void setScript(const PrompterRules::Script& script);
    void setPosition(int position, std::optional<MT::Anim> anim);
    void setListening(bool listening);
    void setProblem(const std::optional<QString>& problem);

    Services m_services;
    PrompterRules::Script m_script;
    int m_position = 0;
    bool m_listening = false;
    std::optional<QString> m_problem;
    std::optional<MT::Anim> m_positionAnim;
    std::shared_ptr<Transcriber> m_transcriber;
    int m_consumed = 0; // words of the recogniser's current text already applied
};
