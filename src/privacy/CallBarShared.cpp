// The real call bar: its services on the desktop's window list, identity
// table, accessibility switch and bus, pill queue and week log.
#include "history/WeekLog.h"
#include "pills/PillContent.h"
#include "pills/TovoPills.h"
#include "platform/dbus/A11yBus.h"
#include "platform/kernel/AppIdentity.h"
#include "platform/x11/ClientWindows.h"
#include "platform/x11/WindowList.h"
#include "privacy/CallBar.h"
#include "privacy/HangUpAX.h"

#include <QCoreApplication>

#include <memory>

CallBar& CallBar::shared()
{
    static WindowList* windows = [] {
        std::unique_ptr<WindowList> list = WindowList::createSystem();
        list->setParent(QCoreApplication::instance());
        return list.release();
    }();
    static CallBar* bar = new CallBar(
        {
            .windows = windows,
            .identity =
                [](qint64 pid) {
                    return AppIdentity::identifier(AppIdentity::ofProcess(qint32(pid)));
                },
            .trusted = [] { return A11yBus::enabled(); },
            .walk =
                [](const Call& call, bool wakeWeb) {
                    return HangUpAX::run(call.pid, call.bundle, wakeWeb, call.name);
                },
            .activate = [](qint32 pid) { ClientWindows::activate(pid); },
            .offer = [](const NotePill& pill,
                        double seconds) { TovoPills::shared().offer(PillContent{pill}, seconds); },
            .weekLog = [](bool on) { WeekLog::shared().callChanged(on); },
            .queue = nullptr,
            .now = {},
        },
        QCoreApplication::instance());
    return *bar;
}
