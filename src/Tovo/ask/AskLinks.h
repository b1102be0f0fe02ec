#pragma once

#include "Tovo/assist/Grab.h"

#include <QString>

#include <functional>
#include <optional>

class AskModel;
class QScreen;
class QWidget;

// The voice talk as the ask bar drives it. The base does nothing: the bar
// works without a voice until one is installed.
class AskTalk
{
public:
    virtual ~AskTalk() = default;
    virtual void listen() {}
    virtual void end() {}
    virtual void sending() {}
    virtual void answered() {}
    virtual bool wantsVoice() const { return false; }
};

// What the ask bar reaches outside its folder, each filled by its owner.
namespace AskLinks {

// The installed voice talk, or one that does nothing.
AskTalk& talk();
void setTalk(AskTalk* talk);

// The screen of the notch, which the bar sits under; empty or none: no frame.
std::function<QScreen*()>& notchScreen();

// Opens the reply drafts on a selected text; empty: nothing happens.
using DraftReply = std::function<void(const QString& source, const std::optional<Grab::Target>&)>;
DraftReply& draftReply();

// Makes the voice row of the bar, shown in talk mode; empty: no row.
using TalkStrip = std::function<QWidget*(AskModel& model, QWidget* parent)>;
TalkStrip& talkStrip();

} // namespace AskLinks
