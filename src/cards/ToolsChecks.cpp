#include "cards/ToolsChecks.h"

#include "cards/ToolsCard.h"

#include <QStringList>

namespace IdeasMoreSelfTest {

void tools(const SelfTest::Reporter& report)
{
    QStringList ids;
    for (const ToolsCard::Tool& t : ToolsCard::shown(false, true))
        ids << t.id;
    bool ok = ids.size() <= 16;
    for (const char* id : {"Prompter", "On hold", "Done?", "Numbers", "Nearby"})
        ok = ok && ids.contains(QString::fromUtf8(id));
    report(QStringLiteral("ideas II–V: Prompter, On hold, Done?, Numbers and Nearby are tools, "
                          "eight across, two rows"),
           ok, QString::number(ids.size()) + QStringLiteral(": ") + ids.join(QStringLiteral(", ")));
}

} // namespace IdeasMoreSelfTest
