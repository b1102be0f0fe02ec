#include "Desk/calls/CallChecks.h"

#include "Desk/calls/CallRules.h"
#include "Desk/calls/CallTodoRules.h"
#include "base/Format.h"

#include <cmath>

namespace IdeasMoreSelfTest {

void talk(const SelfTest::Reporter& report)
{
    TalkMeter meter;
    // 200 s of the user talking, a pause every fourth tick
    for (int i = 0; i < 800; ++i)
        meter.add(i % 4 == 3 ? -70 : -30, -80, 0.25);
    // 60 s of them talking, their voice leaking into the microphone
    for (int i = 0; i < 240; ++i) {
        if (i % 4 == 3)
            meter.add(-70, -80, 0.25);
        else
            meter.add(-45, -30, 0.25);
    }
    const double total = meter.me + meter.them;
    const bool ok = std::fabs(meter.me - 150) <= 0.01 && std::fabs(meter.them - 45) <= 0.01 &&
                    total >= 180 && total >= 1 && meter.me / total > 0.7;
    report(QStringLiteral("ideas 7: his speech and theirs are counted apart (their voice in his "
                          "mic is theirs); over 70 % for 3 min is said"),
           ok,
           QStringLiteral("me ") + Format::shortest(meter.me) + QStringLiteral(" them ") +
               Format::shortest(meter.them));
}

void names(const SelfTest::Reporter& report)
{
    using namespace CallRules;
    const QStringList listed = CallRules::names(QStringLiteral("Solario, Sol"));
    const QString solario = QStringLiteral("solario");
    const bool ok =
        listed == QStringList{solario, QStringLiteral("sol")} &&
        heardName({QStringLiteral("hey"), QStringLiteral("solaria")}, listed) == solario &&
        !heardName({QStringLiteral("solar"), QStringLiteral("radio")}, {solario}) &&
        heardName({QStringLiteral("sol")}, listed) == QStringLiteral("sol") &&
        distance(QStringLiteral("kitten"), QStringLiteral("sitting")) == 3;
    report(QStringLiteral("ideas 11: his name is heard, one letter off from five letters, never a "
                          "word that only looks like it"),
           ok, {});
}

void todos(const SelfTest::Reporter& report)
{
    const QStringList got = CallTodoRules::todos({
        {QStringLiteral("Me"),
         QStringLiteral("I'll send you the plans tomorrow. Nice weather today.")},
        {QStringLiteral("Them"), QStringLiteral("Can you call the notary on Monday? Thanks.")},
        {QStringLiteral("Me"), QStringLiteral("Je t'envoie le contrat demain.")},
    });
    const bool ok = got == QStringList{QStringLiteral("You: I'll send you the plans tomorrow."),
                                       QStringLiteral("Them: Can you call the notary on Monday?"),
                                       QStringLiteral("You: Je t'envoie le contrat demain.")};
    report(QStringLiteral("ideas 18: the to-dos are the promises and requests of the call, said "
                          "by whom"),
           ok, got.join(QStringLiteral(" | ")));
}

} // namespace IdeasMoreSelfTest
