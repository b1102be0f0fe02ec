#include "update/UpdateSetup.h"

#include "pills/PillActions.h"
#include "update/Updater.h"

namespace UpdateSetup {

void start()
{
    Updater::shared().start();
}

void fillPillActions(PillActions& a)
{
    a.update = [] { Updater::shared().update(); };
}

} // namespace UpdateSetup
