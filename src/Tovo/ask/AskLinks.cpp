#include "Tovo/ask/AskLinks.h"

namespace AskLinks {

std::function<QScreen*()>& notchScreen()
{
    static std::function<QScreen*()> value;
    return value;
}

DraftReply& draftReply()
{
    static DraftReply value;
    return value;
}

} // namespace AskLinks
