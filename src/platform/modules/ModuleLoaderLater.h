#pragma once

#include "platform/modules/ModuleLoader.h"

#include <QObject>
#include <QtConcurrent/QtConcurrentRun>

#include <functional>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

// loadModule() on a worker, for a module whose mapping, and what `make` does
// with it there (the start of its backend), take longer than a frame: `done`
// gets what `make` made, or an empty one when the module is missing (the
// loader logs why), on `context`'s thread, and never once `context` is gone;
// what `make` made is dropped then. `name` is a literal.
template <class Api, class Make, class Done>
void loadModuleLater(const char* name, QObject* context, Make make, Done done)
{
    QtConcurrent::run([name, make = std::move(make)] {
        Api* api = loadModule<Api>(name);
        return api ? std::invoke(make, *api) : std::invoke_result_t<Make&, Api&>{};
    }).then(context, std::move(done));
}

// A module loaded, and warmed, once on a worker for an owner on one thread:
// a call asked for meanwhile waits for the load.
template <class Api> class ModuleLater
{
public:
    ModuleLater(const char* name, QObject* context, void (Api::*warm)())
        : m_name(name)
        , m_context(context)
        , m_warm(warm)
    {}

    // Runs `ready` with the interface, or null when the module is missing:
    // at once when the load has answered, else once it does.
    void whenLoaded(std::function<void(Api*)> ready)
    {
        if (m_api) {
            ready(*m_api);
            return;
        }
        m_waiting.push_back(std::move(ready));
        if (m_waiting.size() > 1)
            return;
        loadModuleLater<Api>(
            m_name, m_context,
            [warm = m_warm](Api& api) {
                (api.*warm)();
                return &api;
            },
            [this](Api* api) {
                m_api = api;
                for (const std::function<void(Api*)>& ready : std::exchange(m_waiting, {}))
                    ready(api);
            });
    }

private:
    const char* m_name;
    QObject* m_context; // the owner, whose thread the calls run on
    void (Api::*m_warm)();
    std::optional<Api*> m_api; // once the load has answered; null when the module is missing
    std::vector<std::function<void(Api*)>> m_waiting; // asked for before the load answered
};
