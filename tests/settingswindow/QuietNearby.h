#pragma once

#include "Desk/nearby/Nearby.h"
#include "base/Defaults.h"
#include "fakes/FakeNearbyDiscovery.h"

#include <QTemporaryDir>

#include <memory>

// A nearby service of the test's own: it reads the standard domain, finds
// nobody by itself and has no radio; the test sets its peers, pairs and
// readings.
struct QuietNearby
{
    QTemporaryDir dir;
    std::unique_ptr<Nearby> model;

    QuietNearby()
    {
        model = std::make_unique<Nearby>(Nearby::Setup{
            .settings = []() -> Defaults& { return Defaults::standard(); },
            .folders = {.inbox = dir.path() + QStringLiteral("/in"),
                        .clips = dir.path() + QStringLiteral("/clips"),
                        .zips = dir.path() + QStringLiteral("/zips")},
            .discovery = std::make_unique<FakeNearbyDiscovery>(),
            .pill = [](const NotePill&, double) {},
            .listenAddress = QHostAddress::LocalHost,
            .clock = [] { return 100.0; },
            .computerName = [] { return QStringLiteral("Here"); },
            .bluetoothAllowed = [] { return false; },
        });
    }
};
