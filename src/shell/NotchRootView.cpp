#include "shell/NotchRootView.h"

#include "shell/ShellView.h"

NotchRootView::NotchRootView(const Models& models, QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m_models(models)
{
    setFlag(QGraphicsItem::ItemHasNoContents);
    int z = 0;
    m_shell = new ShellView(models.motion, models.state, models.conductor, this);
    m_shell->setZValue(++z);
}

QRectF NotchRootView::boundingRect() const
{
    return kNotchFrame;
}
