#pragma once

#include "light/Ambience.h"
#include "light/AmbientConductor.h"
#include "media/NowPlaying.h"
#include "notch/GestureBridge.h"
#include "notch/NotchMotion.h"
#include "notch/NotchState.h"
#include "notch/PointerField.h"
#include "notch/ShellGeometry.h"
#include "pills/TovoPills.h"
#include "shelf/DropFX.h"
#include "shelf/Shelf.h"
#include "shell/NotchRootView.h"
#include "shell/gestures/GestureLook.h"

#include <QAbstractAnimation>
#include <QGraphicsScene>
#include <QUrl>

#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

// Whether any transition of the scene's layers still runs.
inline bool animating(QGraphicsScene& scene)
{
    for (QGraphicsItem* item : scene.items())
        if (QGraphicsObject* object = item->toGraphicsObject())
            for (const QAbstractAnimation* a :
                 object->findChildren<QAbstractAnimation*>(Qt::FindDirectChildrenOnly))
                if (a->state() == QAbstractAnimation::Running)
                    return true;
    return false;
}

// The whole notch's views over models of their own, in a scene of the
// panel's frame; `shelfItems` make a shelf that looks for nothing. Without
// `withLook` the views run without the gestures' look.
struct NotchScene
{
    explicit NotchScene(std::optional<std::vector<QUrl>> shelfItems = std::nullopt,
                        bool withLook = true)
        : shelf(std::move(shelfItems))
    {
        NotchRootView::Models m;
        m.state = &state;
        m.nowPlaying = &nowPlaying;
        m.shelf = &shelf;
        m.motion = &motion;
        m.ambience = &ambience;
        m.conductor = &conductor;
        m.pointer = &pointer;
        m.dropFX = &dropFX;
        m.bridge = &bridge;
        if (withLook)
            m.look = &look;
        m.band = &TovoPills::shared().band;
        scene.addItem(new NotchRootView(m));
    }

    void jump(std::initializer_list<std::pair<NotchMotion::Key, double>> values)
    {
        for (const auto& [k, v] : values)
            motion.jump(k, v);
    }

    NotchState state;
    NotchMotion motion;
    NowPlaying nowPlaying;
    Shelf shelf;
    Ambience ambience;
    AmbientConductor conductor;
    PointerField pointer;
    DropFX dropFX{&shelf};
    GestureBridge bridge;
    GestureLook look;
    QGraphicsScene scene{kNotchFrame};
};
