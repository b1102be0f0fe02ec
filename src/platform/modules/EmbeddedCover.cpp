#include "platform/modules/EmbeddedCover.h"

#include "platform/modules/CoverReaderApi.h"
#include "platform/modules/ModuleLoader.h"

namespace {

// Loads the tag reader with the first file it is asked about: callers are
// workers, so the load never holds up the interface.
class ModuleCover final : public EmbeddedCover
{
public:
    QByteArray picture(const QString& path, qint64 maxBytes) const override
    {
        // the loader logs, once, why the module does not load
        const CoverReaderApi* reader = loadModule<CoverReaderApi>("taglib");
        return reader ? reader->picture(path, maxBytes) : QByteArray();
    }
};

} // namespace

const EmbeddedCover& EmbeddedCover::shared()
{
    static const ModuleCover reader;
    return reader;
}
