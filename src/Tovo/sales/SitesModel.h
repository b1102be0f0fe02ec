#pragma once

#include "Tovo/sales/OnDemandModel.h"
#include "Tovo/sales/SitesDTO.h"

#include <optional>

class TovoHub;

// The construction projects, loaded on demand: when the Construction window
// shows, on "Refresh", and after a finished phase while sites are held. A
// failure keeps the last good projects and says why in `note`.
class SitesModel : public OnDemandModel
{
    Q_OBJECT
public:
    static SitesModel& shared(); // over TovoHub::shared()
    explicit SitesModel(TovoHub& hub, QObject* parent = nullptr);

    const std::optional<SitesDTO>& sites() const { return m_sites; }
    void setSites(const std::optional<SitesDTO>& sites);

    QFuture<void> load() override;

signals:
    void sitesChanged();

private:
    std::optional<SitesDTO> m_sites;
};
