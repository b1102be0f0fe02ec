#pragma once

#include "notch/NotchModels.h"

#include <QGraphicsObject>
#include <QPointer>

class MeetingDrainView;
class PorcelainDrop;
class ShellView;
class VeilLip;

// The one item the notch's scene shows: it stacks the notch's layers, back to
// front, over the panel's whole 640 x 384 frame. Which layers exist is decided
// by the look and the hide list once; absent layers are never built.
class NotchRootView : public QGraphicsObject
{
    Q_OBJECT
public:
    using Models = NotchModels;
    // The content layer (the peek, the cards and the open panel) loads the
    // interface fonts; a launch can leave it for mountContent() so the closed
    // notch's first frame does not wait on them.
    enum class Content { now, onMount };

    explicit NotchRootView(const Models& models, QGraphicsItem* parent = nullptr,
                           Content content = Content::now);

    // Builds the content layer if it waits; later calls do nothing.
    void mountContent();
    bool contentMounted() const { return m_content != nullptr; }
    // Measures the words the mounted content leaves for its first showing.
    void readyContent();

    QRectF boundingRect() const override;
    QPainterPath shape() const override { return {}; }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}

    const Models& models() const { return m_models; }
    ShellView* shell() const { return m_shell; }
    // The veil's tab over every other layer; its rectangle joins the panel's
    // visible shape when no compositing manager draws the panel.
    VeilLip* veilLip() const { return m_veilLip; }
    // The meeting hourglass; what it draws joins that shape too.
    MeetingDrainView* drain() const { return m_drain; }
    // The porcelain look's dot; none in the other looks.
    PorcelainDrop* drop() const { return m_drop; }

private:
    Models m_models;
    QGraphicsItem* m_content = nullptr;
    int m_contentZ = 0; // its place among the layers, kept while it waits
    ShellView* m_shell = nullptr;
    VeilLip* m_veilLip = nullptr;
    MeetingDrainView* m_drain = nullptr;
    PorcelainDrop* m_drop = nullptr;
};
