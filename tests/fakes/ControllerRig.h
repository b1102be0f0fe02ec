#pragma once

#include "fakes/FakePointerWatch.h"
#include "fakes/FakeWindowList.h"
#include "fakes/FakeWorkQueue.h"
#include "shell/NotchController.h"

#include <functional>
#include <memory>

class SessionEvents;

// A started notch controller on a fake desktop: its clock, queue, window
// list and pointer, with the pointer resting below the notch. `extra` adds
// services of the test's own before the controller is made.
struct ControllerRig
{
    FakeWindowList windows;
    FakeWorkQueue queue;
    FakePointerWatch* pointer = nullptr;
    std::unique_ptr<NotchController> c;

    explicit ControllerRig(SessionEvents* session = nullptr,
                           const std::function<void(NotchServices&, FakeWorkQueue&)>& extra = {})
    {
        NotchServices s;
        s.session = session;
        auto p = std::make_unique<FakePointerWatch>();
        pointer = p.get();
        s.pointer = std::move(p);
        s.windows = &windows;
        s.queue = &queue;
        s.clock = [this] { return queue.now; };
        queue.now = 100;
        pointer->at = QPointF(400, 500);
        if (extra)
            extra(s, queue);
        c = std::make_unique<NotchController>(std::move(s));
        c->start();
    }
};
