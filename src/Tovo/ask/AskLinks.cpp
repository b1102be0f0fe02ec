#include "Tovo/ask/AskLinks.h"

namespace AskLinks {

namespace {
AskTalk*& installed()
{
    static AskTalk* value = nullptr;
    return value;
}
} // namespace

AskTalk& talk()
{
    static AskTalk silent;
    AskTalk* t = installed();
    return t ? *t : silent;
}

void setTalk(AskTalk* talk)
{
    installed() = talk;
}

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

TalkStrip& talkStrip()
{
    static TalkStrip value;
    return value;
}

} // namespace AskLinks
