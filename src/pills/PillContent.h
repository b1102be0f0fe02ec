#pragma once

#include "pills/LanePill.h"
#include "pills/LeadDTO.h"
#include "pills/MeetingPill.h"
#include "pills/NotePill.h"
#include "pills/ReplyDTO.h"
#include "pills/SitePill.h"

#include <QString>

#include <variant>

// A mains power cut or its end.
struct PowerPill
{
    QString title;
    QString line;
    QString symbol; // "bolt.slash.fill" while a cut is under way

    bool operator==(const PowerPill&) const = default;
};

// The lens pill carries nothing: the lens's phase is read when it is drawn,
// so two lens pills are always equal and at most one waits.
struct LensPill
{
    bool operator==(const LensPill&) const = default;
};

// What a pill carries, one alternative per kind of pill.
using PillContent =
    std::variant<ReplyDTO, MeetingPill, LeadDTO, PowerPill, SitePill, LanePill, NotePill, LensPill>;

namespace Pills {

// Only actionable pills answer a tap or a nod: every pill but a power pill and
// a note without action.
bool isActionable(const PillContent& content);

} // namespace Pills
