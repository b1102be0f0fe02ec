#include "Desk/prompter/PrompterChecks.h"

#include "Desk/prompter/PrompterRules.h"

namespace IdeasMoreSelfTest {

void prompter(const SelfTest::Reporter& report)
{
    using namespace PrompterRules;
    const Script s = script(QStringLiteral("Good morning, everyone — and welcome to the first "
                                           "meeting of Halvane Development."));
    const QStringList& keys = s.keys;
    const int a = advance(keys, 0, {QStringLiteral("good"), QStringLiteral("morning")});
    const int b = advance(keys, a, {QStringLiteral("uh"), QStringLiteral("welcome")});
    const int c = advance(keys, b, {QStringLiteral("meetings")});
    const int d = advance(keys, 0, {QStringLiteral("development")});
    const std::vector<Range> broken =
        lines({QStringLiteral("aaaa"), QStringLiteral("bbbb"), QStringLiteral("cccc")}, 9);
    const std::vector<Range> want{{0, 2}, {2, 3}};
    const bool ok = keys.size() >= 4 && keys[1] == QLatin1String("morning") && keys[3].isEmpty() &&
                    a == 2 && b == 6 && c == 10 && d == 0 && broken == want &&
                    line(2, broken) == 1 &&
                    words(QStringLiteral("L’été, c'est")) ==
                        QStringList{QStringLiteral("lete"), QStringLiteral("cest")};
    report(QStringLiteral("ideas 1: the prompter follows the voice word by word, skips what he "
                          "adds, never jumps far ahead"),
           ok, QStringLiteral("%1 %2 %3 %4 ").arg(a).arg(b).arg(c).arg(d) + describe(broken));
}

} // namespace IdeasMoreSelfTest
