#include "cards/CardsSetup.h"

#include "Tovo/sales/LeadRules.h"
#include "Tovo/sales/SiteRules.h"
#include "cards/Welcome.h"
#include "cards/views/AllCard.h"
#include "cards/views/TovoPillView.h"
#include "pills/ToolActions.h"
#include "privacy/BluetoothWatch.h"
#include "privacy/CameraMirror.h"
#include "privacy/VeilCenter.h"

namespace CardsSetup {

// Tools whose features are not here yet stay without a hook.
void start(const Links& links)
{
    ToolActions::set(QStringLiteral("Mirror"), [] {
        CameraMirror& mirror = CameraMirror::shared();
        if (mirror.running())
            mirror.stop(std::nullopt);
        else
            mirror.start();
    });
    AllCard::Hooks& tiles = AllCard::hooks();
    tiles.stepAside = links.stepAside;
    tiles.mirrorRunning = [] { return CameraMirror::shared().running(); };
    tiles.discover = links.discover;
    ToolActions::set(QStringLiteral("Settings"), links.settings);
    tiles.own = [](const QString& item) {
        if (item == QLatin1String("Veil"))
            VeilCenter::shared().hotkey();
        else if (item == QLatin1String("AirPods"))
            BluetoothWatch::shared().showLevels();
    };
    Welcome::shared().launched();
}

void fillPillTexts()
{
    TovoPillRow::texts().leadAgo = &LeadRules::ago;
    TovoPillRow::texts().siteLine = &SiteRules::pillLine;
}

QGraphicsObject* pillView(const PillContent& content, std::function<void()> onTap)
{
    return new TovoPillRow(content, std::move(onTap), TovoPillRow::Inputs{});
}

} // namespace CardsSetup
