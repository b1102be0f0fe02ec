#include "pills/PillContent.h"

namespace Pills {

bool isActionable(const PillContent& content)
{
    if (std::holds_alternative<PowerPill>(content))
        return false;
    if (const auto* note = std::get_if<NotePill>(&content))
        return note->action.kind != NotePill::Action::Kind::none;
    return true;
}

} // namespace Pills
