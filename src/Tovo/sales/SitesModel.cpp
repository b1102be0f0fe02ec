#include "Tovo/sales/SitesModel.h"

#include "Tovo/connection/KeshRoutes.h"
#include "Tovo/connection/TovoHub.h"

#include <QCoreApplication>
#include <QPointer>

SitesModel& SitesModel::shared()
{
    static QPointer<SitesModel> instance;
    if (!instance)
        instance = new SitesModel(TovoHub::shared(), QCoreApplication::instance());
    return *instance;
}

SitesModel::SitesModel(TovoHub& hub, QObject* parent)
    : OnDemandModel(hub, parent)
{}

void SitesModel::setSites(const std::optional<SitesDTO>& sites)
{
    if (m_sites == sites)
        return;
    m_sites = sites;
    emit sitesChanged();
    emit changed();
}

QFuture<void> SitesModel::load()
{
    return loadFrom<SitesDTO>(QStringLiteral("sites"), QLatin1String(KeshRoutes::sites),
                              [this](const SitesDTO& sites) { setSites(sites); });
}
