#pragma once

#include "platform/x11/DragWatch.h"

// A drag selection the test hands over: a source takes it, its types come later.
class FakeDragWatch final : public DragWatch
{
public:
    int count = 0;
    std::optional<QStringList> offered; // none: not readable (yet)

    int changeCount() const override { return count; }
    std::optional<QStringList> types() const override { return offered; }
    QString backend() const override { return QStringLiteral("fake"); }
    // A drag source takes the selection.
    void take(std::optional<QStringList> types)
    {
        ++count;
        offered = std::move(types);
        emit changed();
    }
};
