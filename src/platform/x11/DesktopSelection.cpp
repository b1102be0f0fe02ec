#include "platform/x11/DesktopSelection.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

class QtSelection final : public DesktopSelection
{
public:
    std::optional<QString> primary() override { return read(QClipboard::Selection); }
    std::optional<QString> clipboard() override { return read(QClipboard::Clipboard); }

private:
    static std::optional<QString> read(QClipboard::Mode mode)
    {
        QClipboard* board = QGuiApplication::clipboard();
        if (!board || (mode == QClipboard::Selection && !board->supportsSelection()))
            return std::nullopt;
        const QString text = board->text(mode);
        if (text.isNull())
            return std::nullopt;
        return text;
    }
};

} // namespace

DesktopSelection& DesktopSelection::system()
{
    static QtSelection selection;
    return selection;
}
