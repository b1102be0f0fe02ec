#pragma once

#include "Desk/nearby/NearbyDiscovery.h"

#include <QList>

// Discovery by hand: the test says what is browsed; what was published is kept.
class FakeNearbyDiscovery final : public NearbyDiscovery
{
public:
    struct Published
    {
        QString name;
        quint16 port = 0;
    };

    void publish(const QString& name, quint16 port) override { published = Published{name, port}; }
    void browse() override { browsing = true; }
    void stop() override
    {
        published.reset();
        browsing = false;
    }

    // Hands the model a browse result.
    void show(const QList<Found>& all) { emit found(all); }
    void fail() { emit failed(); }

    std::optional<Published> published;
    bool browsing = false;
};
