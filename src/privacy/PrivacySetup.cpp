#include "privacy/PrivacySetup.h"

#include "pills/PillActions.h"
#include "pills/StageCenter.h"
#include "pills/TovoPills.h"
#include "privacy/BluetoothWatch.h"
#include "privacy/MicMute.h"
#include "privacy/PrivacyWatch.h"
#include "privacy/Ririrad.h"
#include "privacy/VeilCenter.h"

namespace PrivacySetup {

void startVeil()
{
    VeilCenter::shared().start();
}

void startRirirad()
{
    Ririrad& watcher = Ririrad::shared();
    watcher.onPill = [](const PowerPill& pill) {
        const PillContent content(pill);
        TovoPills::shared().offer(content, 12);
    };
    watcher.onStage = [] { StageCenter::shared().refresh(); };
    watcher.start();
}

void fillPillActions(PillActions& a)
{
    a.micMute = [] { MicMute::shared().mute(); };
    a.micUnmute = [] { MicMute::shared().unmute(QStringLiteral("tap")); };
    // Linux asks no permission for Bluetooth: bluetoothAllow stays empty
}

void startWatches(const WatchLinks& links)
{
    PrivacyWatch::shared().start();
    CameraMirror::shared().anchor = links.mirrorAnchor;
    BluetoothWatch::upcoming() = links.upcoming;
    BluetoothWatch::shared().start();
}

} // namespace PrivacySetup
