#include "notch/NotchState.h"

namespace {

// Stores value and emits the property's signal and changed(), unless equal.
template <typename T, typename Signal>
void assign(NotchState* state, T& slot, const T& value, Signal signal)
{
    if (slot == value)
        return;
    slot = value;
    emit(state->*signal)();
    emit state->changed();
}

} // namespace

NotchState::NotchState(QObject* parent)
    : QObject(parent)
{}

void NotchState::setExpanded(bool expanded)
{
    assign(this, m_expanded, expanded, &NotchState::expandedChanged);
}

void NotchState::setWarm(bool warm)
{
    assign(this, m_warm, warm, &NotchState::warmChanged);
}

void NotchState::setTab(Tab tab)
{
    assign(this, m_tab, tab, &NotchState::tabChanged);
}

void NotchState::setNotchSize(const QSizeF& size)
{
    // Exact equality: QSizeF's own == is fuzzy.
    if (m_notchSize.width() == size.width() && m_notchSize.height() == size.height())
        return;
    m_notchSize = size;
    emit notchSizeChanged();
    emit changed();
}

void NotchState::setHasPhysicalNotch(bool has)
{
    assign(this, m_hasPhysicalNotch, has, &NotchState::hasPhysicalNotchChanged);
}

void NotchState::setDropTargeted(bool targeted)
{
    assign(this, m_dropTargeted, targeted, &NotchState::dropTargetedChanged);
}

void NotchState::setActivity(Activity activity)
{
    assign(this, m_activity, activity, &NotchState::activityChanged);
}

void NotchState::setMoment(std::optional<ShortMoment> moment)
{
    assign(this, m_moment, moment, &NotchState::momentChanged);
}

void NotchState::setShortCard(std::optional<ShortMoment> card)
{
    assign(this, m_shortCard, card, &NotchState::shortCardChanged);
}

void NotchState::setQuiet(bool quiet)
{
    assign(this, m_quiet, quiet, &NotchState::quietChanged);
}

void NotchState::setHoldRingStart(std::optional<double> start)
{
    assign(this, m_holdRingStart, start, &NotchState::holdRingStartChanged);
}
