#pragma once

#include "fakes/FakePointerWatch.h"
#include "fakes/FakeWindowList.h"
#include "fakes/FakeWorkQueue.h"
#include "shell/NotchController.h"

#include <memory>

class SessionEvents;

// A started notch controller on a fake desktop: its clock, queue, window
// list and pointer, with the pointer resting below the notch.
struct ControllerRig
{
    FakeWindowList windows;
    FakeWorkQueue queue;
    FakePointerWatch* pointer = nullptr;
    std::unique_ptr<NotchController> c;

    explicit ControllerRig(SessionEvents* session = nullptr)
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
        c = std::make_unique<NotchController>(std::move(s));
        c->start();
    }
};
