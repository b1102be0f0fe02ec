#include "shell/views/TimeRim.h"

#include "light/CollapsedRim.h"
#include "light/ExpandedRim.h"
#include "light/RimRules.h"
#include "light/RimShapes.h"
#include "media/NowPlaying.h"
#include "notch/NotchMotion.h"
#include "notch/NotchState.h"
#include "ui/MT.h"
#include "ui/Porcelain.h"
#include "ui/ViewKit.h"

TimeRim::TimeRim(const NotchModels& models, QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m(models)
    , m_collapsedGate(new GroupItem(this))
{
    setFlag(ItemHasNoContents);
    setAcceptedMouseButtons(Qt::NoButton);
    m_gate = std::make_unique<RimTween>(m_collapsedGate, 1,
                                        [this](double o) { m_collapsedGate->setOpacity(o); });
    if (m.motion) {
        connect(m.motion, &NotchMotion::changed, this, &TimeRim::refresh);
        connect(m.motion, &NotchMotion::contentAsleepChanged, this, &TimeRim::refresh);
    }
    if (m.state) {
        for (auto signal : {&NotchState::warmChanged, &NotchState::notchSizeChanged,
                            &NotchState::hasPhysicalNotchChanged})
            connect(m.state, signal, this, &TimeRim::refresh);
        connect(m.state, &NotchState::activityChanged, this, &TimeRim::gate);
    }
    if (m.nowPlaying) {
        connect(m.nowPlaying, &NowPlaying::changed, this, &TimeRim::refresh);
        connect(m.nowPlaying, &NowPlaying::positionChanged, this, &TimeRim::refresh);
    }
    gate();
    refresh();
}

TimeRim::~TimeRim() = default;

bool TimeRim::wanted()
{
    return !Porcelain::on() && !Porcelain::noir() && !MT::hidden(QStringLiteral("timerim"));
}

void TimeRim::gate()
{
    if (!m.state)
        return;
    const double to = RimRules::activityGate(m.state->activity());
    m_gate->set(to, to > m_gate->target() ? MT::cardIn : MT::cardOut);
}

void TimeRim::refresh()
{
    if (!m.motion || !m.state || !m.nowPlaying)
        return;
    const NowPlaying& np = *m.nowPlaying;
    const bool exists = RimRules::exists(np.source().has_value(), np.duration());
    const RimRules::Axes axes{
        .a = m.motion->a().x, .pk = m.motion->pk().x, .ph = m.motion->ph().x, .c = m.motion->c().x};
    const bool wantCollapsed = exists && RimRules::collapsedExists(axes);
    const bool wantExpanded = exists && RimRules::expandedExists(axes, m.state->warm());
    if (!wantCollapsed && m_collapsed) {
        m_collapsed->hide();
        m_collapsed->deleteLater();
        m_collapsed = nullptr;
    }
    if (!wantExpanded && m_expanded) {
        m_expanded->hide();
        m_expanded->deleteLater();
        m_expanded = nullptr;
    }
    if (!exists)
        return;
    const RimSource src{.position = np.position(),
                        .at = np.positionAt(),
                        .playing = np.isPlaying(),
                        .duration = *np.duration()};
    const QSizeF notch = m.state->notchSize();
    const ShellGeometry g =
        ShellGeometry::compute(*m.motion, notch, m.state->hasPhysicalNotch(), false);
    if (wantCollapsed) {
        if (!m_collapsed)
            m_collapsed = new CollapsedRim(m.ambience, m.conductor, m_collapsedGate);
        m_collapsed->setOpacity(RimRules::collapsedVisibility(axes));
        m_collapsed->setRect(RimRules::collapsedSlot({.notch = notch,
                                                      .offsetX = g.offsetX,
                                                      .a = axes.a,
                                                      .pk = axes.pk,
                                                      .swell = m.motion->swell().x,
                                                      .pkText = m.motion->pkText().x,
                                                      .swipeX = m.motion->swipeX().x,
                                                      .wingRadius = MT::Hero::wingRadius()})
                                 .rect);
        m_collapsed->setSource(src);
    }
    if (wantExpanded) {
        if (!m_expanded) {
            m_expanded = new ExpandedRim(m.ambience, m.conductor, this);
            m_expanded->seek = [np = QPointer<NowPlaying>(m.nowPlaying)](double seconds) {
                if (np)
                    np->seek(seconds);
            };
        }
        m_expanded->setOpacity(RimRules::expandedOpacity(axes.c));
        m_expanded->setGeometry(g);
        m_expanded->setInteractive(RimRules::interactive(axes.c));
        m_expanded->setAsleep(m.motion->contentAsleep());
        m_expanded->setSource(src);
    }
}
