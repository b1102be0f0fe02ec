#include "Tovo/assist/Inserter.h"

#include "platform/dbus/FocusText.h"
#include "privacy/VeilCenter.h"

namespace Inserter {

bool hasFigure(const QString& text)
{
    for (const char32_t c : text.toUcs4()) {
        if (QChar::isNumber(c))
            return true;
    }
    return false;
}

std::optional<QString> insert(const QString& text, const Grab::Target& target, bool usable)
{
    return insert(FocusText::system(), text, target, usable, VeilCenter::shared().sharing());
}

std::optional<QString> insert(FocusText& focus, const QString& text, const Grab::Target& target,
                              bool usable, bool sharing)
{
    const std::optional<qint32> front = focus.frontPid();
    const std::optional<Grab::Target> frontFocus =
        front ? focus.focusedIn(*front) : std::optional<Grab::Target>();
    if (focus.isPassword(target) || (frontFocus && focus.isPassword(*frontFocus)))
        return kSecureInput;
    if (!usable)
        return kNotUsable;
    if (!front || *front != target.pid)
        return kNotInFront;
    if (sharing && hasFigure(text))
        return kFigures;
    if (focus.replaceSelection(target, text) != FocusText::Write::done)
        return kUseCopy;
    return std::nullopt;
}

} // namespace Inserter
