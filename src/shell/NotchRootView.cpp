#include "shell/NotchRootView.h"

#include "shell/Porcelain.h"
#include "shell/PorcelainDrop.h"
#include "shell/HoldRing.h"
#include "shell/RimLight.h"
#include "shell/ShellView.h"
#include "shell/views/ContentLayer.h"
#include "shell/views/EqualizerWing.h"
#include "pills/TovoPills.h"

NotchRootView::NotchRootView(const Models& models, QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m_models(models)
{
    setFlag(QGraphicsItem::ItemHasNoContents);
    int z = 0;
    m_shell = new ShellView(models.motion, models.state, models.conductor, this);
    m_shell->setZValue(++z);
    if (Porcelain::on())
        (new PorcelainDrop(models.motion, models.state, models.nowPlaying, models.ambience, this))
            ->setZValue(++z);
    if (!Porcelain::on())
        (new EqualizerWing(models.motion, models.ambience, models.state, models.nowPlaying, this))
            ->setZValue(++z);
    (new ContentLayer({models.motion, models.state, models.nowPlaying, models.shelf, models.dropFX,
                       models.ambience, models.conductor, models.bridge, &TovoPills::shared().band,
                       models.pointer},
                      this))
        ->setZValue(++z);
    // the layers lie back to front in the order they are made
    if (RimLight::wanted())
        (new RimLight(models.motion, models.pointer, models.state, this))->setZValue(++z);
    (new HoldRing(models.motion, models.state, this))->setZValue(++z);
}

QRectF NotchRootView::boundingRect() const
{
    return kNotchFrame;
}
