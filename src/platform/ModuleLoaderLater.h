#pragma once

#include "platform/ModuleLoader.h"

#include <QObject>
#include <QString>
#include <QtConcurrent/QtConcurrentRun>

#include <functional>
#include <utility>

// loadModule() on a worker, for a module whose mapping, and the start of its
// backend in `warm`, take longer than a frame: `done` gets the interface, or
// null with the reason, on `context`'s thread, and never once `context` is gone.
// `name` is a literal.
template <class Api>
void loadModuleLater(const char* name, QObject* context, std::function<void(Api&)> warm,
                     std::function<void(Api*, const QString& problem)> done)
{
    QtConcurrent::run([name, warm = std::move(warm)] {
        QString problem;
        Api* api = loadModule<Api>(name, &problem);
        if (api && warm)
            warm(*api);
        return std::pair(api, problem);
    }).then(context, [done = std::move(done)](const std::pair<Api*, QString>& loaded) {
        done(loaded.first, loaded.second);
    });
}
