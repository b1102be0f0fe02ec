#include "Tovo/talk/TalkSelfTest.h"

#include "Tovo/ask/AskBar.h"
#include "Tovo/ask/AskModel.h"
#include "Tovo/ask/AskRules.h"
#include "Tovo/selftest/TovoActionsSelfTest.h"
#include "Tovo/talk/Speaker.h"
#include "Tovo/talk/Talk.h"
#include "Tovo/talk/TalkRules.h"
#include "notch/TalkPress.h"

namespace TovoActionsSelfTest {

namespace {

// A speaker that never speaks: the refusals run before any speech.
class MuteSpeaker final : public Speaker
{
public:
    void say(const QString&, const QString&, std::function<void()> then) override
    {
        if (then)
            then();
    }
    void silence() override {}
    bool available() const override { return false; }
    bool speaking() const override { return false; }
};

// The phase `listen()` ends in with a call and a mute held as given.
Talk::Phase listenWith(bool call, bool muted)
{
    AskModel model(AskModel::Services{});
    MuteSpeaker speaker;
    bool micOn = false;
    Talk talk(Talk::Services{
        .onCall = [call] { return call; },
        .micMuted = [muted] { return muted; },
        .veiled = [] { return false; },
        .model = [&model] { return &model; },
        .resize = [] {},
        .send = [] {},
        .voiceLanguage = [](const QString&, const QString& fallback) { return fallback; },
        .mic = {.listening = [&micOn] { return micOn; },
                .toggle = [&micOn](const QString&,
                                   std::function<void(const QString&)>) { micOn = !micOn; },
                .stop = [&micOn] { micOn = false; },
                .problem = [] { return std::optional<QString>(); }},
        .speaker = &speaker,
    });
    talk.listen();
    const Talk::Phase phase = talk.phase();
    talk.end(); // the quiet wait goes with the talk
    return micOn ? Talk::Phase::listening() : phase;
}

int sentenceCount(const QString& text)
{
    return int(TalkRules::sentences(text).size());
}

} // namespace

void talk(const SelfTest::Reporter& check)
{
    const QString t1 = QStringLiteral("**Five buyers** are late: $330,625 in total.\n\n"
                                      "- Lina — $6,000\n- [Open Collections](#relances)\n");
    const QString p1 = TalkRules::plain(t1);
    check(QStringLiteral("talk: Markdown becomes one spoken line — marks and links gone, figures "
                         "untouched"),
          p1 == QStringLiteral("Five buyers are late: $330,625 in total. Lina — $6,000. Open "
                               "Collections."),
          p1);

    const QString t2 = QStringLiteral("Done.\n```tovo-do\n{\"do\":\"task\"}\n```\n"
                                      "See https://example.com/x now.");
    const QString p2 = TalkRules::plain(t2);
    check(QStringLiteral("talk: no code block and no address is read aloud"),
          p2 == QStringLiteral("Done. See now."), p2);

    const QStringList s3 = TalkRules::sentences(
        QStringLiteral("You have $1.5M in hand. F08-C3 is sold! What next? Call Lina."));
    check(QStringLiteral("talk: sentences cut after . ! ? and a space — $1.5M stays whole"),
          s3.size() == 4 && s3.first() == QStringLiteral("You have $1.5M in hand."),
          u'[' + s3.join(QStringLiteral(", ")) + u']');

    QStringList six;
    for (int i = 1; i <= 6; ++i)
        six << QStringLiteral("Sentence %1 is here.").arg(i);
    const QString t4 = six.join(u' ');
    const TalkRules::Spoken a = TalkRules::spoken(t4, false);
    const TalkRules::Spoken b = TalkRules::spoken(t4, true);
    check(QStringLiteral("talk: an older server's long answer is cut to three sentences (the rest "
                         "on screen); a spoken one is read whole"),
          a.cut && sentenceCount(a.text) == 3 && !b.cut && sentenceCount(b.text) == 6,
          a.text + QStringLiteral(" | ") + (b.cut ? "true" : "false"));

    const QString t5 = QStringLiteral("word ").repeated(400) + QStringLiteral("end.");
    const TalkRules::Spoken c = TalkRules::spoken(t5, true);
    const int cLength = AskRules::length(c.text);
    check(QStringLiteral("talk: never more than %1 characters, cut on a space")
              .arg(TalkRules::maxSpoken),
          c.cut && cLength <= TalkRules::maxSpoken && !c.text.endsWith(u' ') &&
              c.text.endsWith(QStringLiteral("word")),
          QString::number(cLength));

    const bool callFirst = listenWith(true, true) == Talk::Phase::waiting(Talk::kCallRefusal) &&
                           listenWith(false, true) == Talk::Phase::waiting(Talk::kMutedRefusal) &&
                           listenWith(false, false) == Talk::Phase::listening();
    check(QStringLiteral("talk: on a call the mic doesn't listen (the call would hear him); a "
                         "muted mic says so"),
          callFirst, QString());

    check(QStringLiteral("talk: never read aloud on a call or under the veil — the call is named "
                         "first"),
          TalkRules::kOnCall.startsWith(QStringLiteral("On a call")), QString());

    using TalkPress::Where;
    const Where closed{.tovoOn = true, .full = true};
    const bool buyersKeep = !TalkPress::talks({.tovoOn = false, .full = true}) &&
                            !TalkPress::talks({.tovoOn = true, .full = false}) &&
                            TalkPress::talks(closed);
    check(QStringLiteral("talk: only where TOVO is — buyers keep the long press as it was"),
          buyersKeep, QString());

    const int refusal = AskBar::height({.talk = true, .failed = true});
    const int code = AskBar::height({.talk = true, .needCode = true});
    const int idle = AskBar::height({.talk = true});
    const int answer = AskBar::height({.talk = true, .answerShown = true});
    check(QStringLiteral("ask bar: a refusal is one more line, not the tall bar; the code gets its "
                         "room; an answer is tall"),
          refusal == 216 && code == 286 && refusal < code && idle < refusal && answer >= 520,
          QStringLiteral("refusal %1 pt, code %2 pt").arg(refusal).arg(code));

    const double rolled = TalkPress::holdSlop + 1;
    const double dragged = 32;
    check(
        QStringLiteral("talk: a finger rolling past the hold's %1 pt still talks; a drag of %2 pt "
                       "doesn't")
            .arg(TalkPress::holdSlop)
            .arg(dragged),
        TalkPress::cancels(rolled) == TalkPress::Cancels{.hold = true, .talk = false} &&
            TalkPress::cancels(dragged) == TalkPress::Cancels{.hold = true, .talk = true},
        QString());

    const bool zones =
        TalkPress::talks(closed) &&
        TalkPress::talks({.tovoOn = true, .full = true, .open = true, .onCamera = true}) &&
        !TalkPress::talks({.tovoOn = true, .full = true, .open = true}) &&
        !TalkPress::talks({.tovoOn = true, .full = true, .railActive = true}) &&
        !TalkPress::talks({.tovoOn = false, .full = true});
    check(QStringLiteral("talk: the closed notch and the camera's strip of an open one talk; the "
                         "open panel beside it, a rail or a buyer's Mac don't"),
          zones, QString());

    const QString t6 =
        QStringLiteral("Le reste dû de Lina est de six mille dollars, elle paie vendredi.");
    const QString t7 =
        QStringLiteral("Five buyers are late and the next payment falls due on Friday.");
    const QString french = TalkRules::voiceLanguage(t6, QStringLiteral("en-US"));
    const QString english = TalkRules::voiceLanguage(t7, QStringLiteral("fr-FR"));
    check(QStringLiteral("talk: the voice speaks the answer's language"),
          french == QStringLiteral("fr-FR") && english == QStringLiteral("en-US"),
          french + u' ' + english);

    check(QStringLiteral("talk: a cut answer says where the rest is, in the voice's language"),
          TalkRules::restOnScreen("fr-FR").startsWith(QStringLiteral("La suite")) &&
              TalkRules::restOnScreen("en-US").startsWith(QStringLiteral("The rest")),
          QString());

    const bool order = TalkPress::holdPeek < TalkPress::delay &&
                       TalkPress::holdPin < TalkPress::delay && Talk::settle < Talk::quietWait;
    check(QStringLiteral("talk: the long press comes after the peek and the mouse pin; the "
                         "question leaves before the mic gives up"),
          order, QString::number(TalkPress::delay));

    const auto askBody = [](bool voice) {
        return AskRules::body({.question = QStringLiteral("Combien en caisse ?"),
                               .history = AskRules::trimmed({}),
                               .language = QStringLiteral("fr"),
                               .mode = AskRules::Mode::ask,
                               .voice = voice});
    };
    const AskRules::Json spokenBody = askBody(true);
    const AskRules::Json typedBody = askBody(false);
    const bool voix = spokenBody.contains("voix") && spokenBody["voix"].is_boolean() &&
                      spokenBody["voix"].get<bool>() && !typedBody.contains("voix");
    check(QStringLiteral("talk: the spoken question asks the server for a spoken answer; a typed "
                         "one doesn't"),
          voix, QString());
}

void actionsStepWithTalk()
{
    actionsStep();
    talk(SelfTest::reporter());
}

} // namespace TovoActionsSelfTest
