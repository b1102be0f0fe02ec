#pragma once

#include "Desk/nearby/Nearby.h"
#include "Desk/nearby/NearbySender.h"
#include "base/Defaults.h"
#include "fakes/FakeNearbyDiscovery.h"

#include <QDir>
#include <QTemporaryDir>

#include <memory>

// One nearby stack of its own: settings domain, folders, fake discovery, a
// listener on 127.0.0.1, a hand-moved clock, and the pills it offered.
struct NearbyStack
{
    struct Offered
    {
        NotePill pill;
        double seconds = 0;
    };

    explicit NearbyStack(const QString& name,
                         const QVariantMap& settings = {{QStringLiteral("nearby.on"), true},
                                                        {QStringLiteral("nearby.closeOnly"),
                                                         false}},
                         NearbyNet::Limits limits = {})
        : prefs(Defaults::inMemory(settings))
    {
        auto fake = std::make_unique<FakeNearbyDiscovery>();
        discovery = fake.get();
        Nearby::Setup setup{
            .settings = [this]() -> Defaults& { return *prefs; },
            .folders = folders(),
            .discovery = std::move(fake),
            .pill =
                [this](const NotePill& pill, double seconds) {
                    offered.push_back({pill, seconds});
                },
            .listenAddress = QHostAddress::LocalHost,
            .limits = limits,
            .clock = [this] { return clock; },
            .computerName = [name] { return name; },
            .bluetoothAllowed = [] { return false; },
        };
        model = std::make_unique<Nearby>(std::move(setup));
    }

    NearbyFiles::Folders folders() const
    {
        return {.inbox = dir.path() + QStringLiteral("/Downloads/Ombry"),
                .clips = dir.path() + QStringLiteral("/cache/ombry-clips"),
                .zips = dir.path() + QStringLiteral("/cache")};
    }

    QString id() { return model->myID(); }
    NearbyEndpoint endpoint() const { return {QHostAddress::LocalHost, *model->port()}; }
    NearbyDiscovery::Found found()
    {
        return {NearbyRules::serviceName(id(), model->myName()), endpoint()};
    }
    // The others as this stack's browser sees them.
    void sees(const QList<NearbyDiscovery::Found>& all) { discovery->show(all); }

    QStringList titles() const
    {
        QStringList out;
        for (const Offered& o : offered)
            out << o.pill.title;
        return out;
    }
    bool said(const QString& title) const { return titles().contains(title); }
    const NotePill* last(const QString& title) const
    {
        for (auto it = offered.rbegin(); it != offered.rend(); ++it)
            if (it->pill.title == title)
                return &it->pill;
        return nullptr;
    }
    QStringList inbox() const
    {
        return QDir(folders().inbox).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    QTemporaryDir dir;
    std::unique_ptr<Defaults> prefs;
    FakeNearbyDiscovery* discovery = nullptr; // owned by the model
    std::vector<Offered> offered;
    double clock = 1000;
    std::unique_ptr<Nearby> model;
};
