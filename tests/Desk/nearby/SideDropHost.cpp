// The side drop on a real X server, for tests/e2e/side-drop-test: one paired
// computer, "Studio", online (a browse result handed in by hand), the system's
// pointer and drag watches, and what it does printed on standard output.
//
//   side-drop-host    runs until ended
//       [host] ready                    the watches run
//       [host] panel shown: N row(s)    the panel came up
//       [host] panel hidden             it went away
//       [host] send FILE... to ID       a drop on a row
#include "Desk/nearby/Nearby.h"
#include "Desk/nearby/SideDrop.h"
#include "Desk/nearby/SideDropView.h"
#include "base/Defaults.h"
#include "fakes/FakeNearbyDiscovery.h"
#include "platform/x11/DragWatch.h"
#include "platform/x11/PointerWatch.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

void say(const QString& line)
{
    std::printf("[host] %s\n", qPrintable(line));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const std::unique_ptr<Defaults> prefs =
        Defaults::inMemory({{QStringLiteral("nearby.on"), true},
                            {QStringLiteral("nearby.closeOnly"), false},
                            {QStringLiteral("nearby.id"), QStringLiteral("hosthostho")}});
    QTemporaryDir dir;
    auto fake = std::make_unique<FakeNearbyDiscovery>();
    FakeNearbyDiscovery* discovery = fake.get();
    Nearby model({
        .settings = [&]() -> Defaults& { return *prefs; },
        .folders = {.inbox = dir.path() + QStringLiteral("/in"),
                    .clips = dir.path() + QStringLiteral("/clips"),
                    .zips = dir.path()},
        .discovery = std::move(fake),
        .listenAddress = QHostAddress::LocalHost,
    });
    model.setPaired({{QStringLiteral("studiostud"), {QStringLiteral("Studio")}}});
    discovery->show(
        {{NearbyRules::serviceName(QStringLiteral("studiostud"), QStringLiteral("Studio")),
          NearbyEndpoint{QHostAddress::LocalHost, 9}}});

    const std::unique_ptr<PointerWatch> pointer = PointerWatch::createSystem();
    const std::unique_ptr<DragWatch> drag = DragWatch::createSystem();
    SideDrop drop({
        .pointer = pointer.get(),
        .drag = drag.get(),
        .on = [] { return true; },
        .side = [] { return QStringLiteral("right"); },
        .targets = [&] { return model.dropTargets(); },
        .send =
            [](const QStringList& files, const QString& to) {
                say(QStringLiteral("send ") + files.join(u' ') + QStringLiteral(" to ") + to);
            },
    });
    drop.start();
    if (pointer->backend() != QLatin1String("xinput2") || !drop.watching()) {
        say(QStringLiteral("no pointer watch: ") + pointer->backend());
        return 1;
    }

    // the panel's state as it changes
    bool shown = false;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        QWidget* panel = drop.panel();
        const bool now = panel && panel->isVisible();
        if (now == shown)
            return;
        shown = now;
        if (now) {
            int rows = 0;
            for (const SideDropView* row : panel->findChildren<SideDropView*>())
                rows += row->isVisible() ? 1 : 0;
            say(QStringLiteral("panel shown: %1 row(s)").arg(rows));
        } else
            say(QStringLiteral("panel hidden"));
    });
    look.start(20);
    say(QStringLiteral("ready"));
    return app.exec();
}
