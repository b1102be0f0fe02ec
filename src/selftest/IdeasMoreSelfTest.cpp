#include "selftest/IdeasMoreSelfTest.h"

#include "Desk/audio/AudioChecks.h"
#include "Desk/calls/CallChecks.h"
#include "Desk/nearby/NearbyChecks.h"
#include "Desk/prompter/PrompterChecks.h"
#include "Desk/wifi/WifiAuto.h"
#include "cards/ToolsChecks.h"

#include <limits>

namespace IdeasMoreSelfTest {
namespace {

// ideas 16: the security word of each kind of network, in the platform's codes.
void wifiWords(const SelfTest::Reporter& report)
{
    using WifiAutoRules::kind;
    const bool ok = kind(0) == QLatin1String("nopass") && kind(14) == QLatin1String("nopass") &&
                    kind(4) == QLatin1String("WPA") && kind(11) == QLatin1String("WPA") &&
                    kind(1) == QLatin1String("WEP") && !kind(9) &&
                    !kind(std::numeric_limits<qint64>::max());
    report(QStringLiteral("ideas 16: an open network is a code at once, a password one needs its "
                          "password, a company one has no code"),
           ok, {});
}

} // namespace

void run(const SelfTest::Reporter& report)
{
    prompter(report);
    microphone(report);
    // the house-sound and nod checks come here once their features are built
    talk(report);
    names(report);
    // the hold-music check comes here once its feature is built
    todos(report);
    // then the screen watch and phone numbers
    nearby(report);
    wifiWords(report);
    mixing(report);
    tools(report);
}

} // namespace IdeasMoreSelfTest
