#include "Tovo/lens/LensSource.h"

#include <QClipboard>
#include <QGuiApplication>

#include <optional>

std::optional<QString> SystemLensSource::selectedText()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard || !clipboard->supportsSelection())
        return std::nullopt;
    const QString text = clipboard->text(QClipboard::Selection);
    if (text.isNull())
        return std::nullopt;
    return text;
}

LensRead SystemLensSource::read()
{
    const std::optional<QString> selected = selectedText();
    if (selected && !selected->trimmed().isEmpty())
        return *selected;
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QString text = clipboard ? clipboard->text(QClipboard::Clipboard) : QString();
    if (!text.isEmpty())
        return text;
    return LensReadError::nothing;
}
