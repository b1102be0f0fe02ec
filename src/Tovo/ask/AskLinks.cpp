#include "Tovo/ask/AskLinks.h"

namespace AskLinks {

DraftReply& draftReply()
{
    static DraftReply value;
    return value;
}

} // namespace AskLinks
