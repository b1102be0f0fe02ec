#include "platform/EmbeddedCover.h"

#include "base/Log.h"
#include "platform/ModuleLoader.h"
#include "platform/modules/CoverReaderApi.h"

#include <mutex>

namespace {

// Loads the tag reader with the first file it is asked about: callers are
// workers, so the load never holds up the interface.
class ModuleCover final : public EmbeddedCover
{
public:
    QByteArray picture(const QString& path, qint64 maxBytes) const override
    {
        QString problem;
        const CoverReaderApi* reader = loadModule<CoverReaderApi>("taglib", &problem);
        if (!reader) {
            // said once: every later file would repeat it
            static std::once_flag told;
            std::call_once(told, [&] { Log::line("[media]", "no cover reader: " + problem); });
            return {};
        }
        return reader->picture(path, maxBytes);
    }
};

} // namespace

const EmbeddedCover& EmbeddedCover::shared()
{
    static const ModuleCover reader;
    return reader;
}
