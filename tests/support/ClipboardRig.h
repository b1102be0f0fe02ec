#pragma once

#include "ChildApp.h"
#include "Until.h"
#include "base/Defaults.h"
#include "history/ClipboardModel.h"
#include "settings/ModeRules.h"

#include <QStringList>

#include <memory>

// The clipboard history on the desktop's real clipboard, switched on in the
// full mode, with the texts it offered kept in `seen`.
struct ClipboardRig
{
    std::unique_ptr<Defaults> settings = Defaults::inMemory({{QStringLiteral("clip.on"), true}});
    ClipboardModel model;
    QStringList seen;

    // `idle`: the history's idle count; none for the desktop's own.
    explicit ClipboardRig(IdleTime* idle = nullptr)
        : model({.idle = idle, .settings = settings.get()})
    {
        OmbryModes::setCurrent(OmbryMode::full);
        model.onText = [this](const QString& text) { seen << text; };
        model.start();
    }
    ~ClipboardRig() { OmbryModes::resetCurrent(); }

    // Polls until a change after `before` has been looked at.
    bool looked(int before)
    {
        return until(
            [&] {
                model.tick();
                return model.lastCount() > before && !model.reading();
            },
            ChildApp::waitMs);
    }
    // The texts the history keeps, newest first.
    QStringList texts() const
    {
        QStringList t;
        for (const ClipItem& item : model.items())
            t << item.text;
        return t;
    }
};
