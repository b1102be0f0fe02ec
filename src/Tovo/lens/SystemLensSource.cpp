#include "Tovo/lens/LensSource.h"
#include "platform/x11/DesktopSelection.h"

SystemLensSource::SystemLensSource()
    : SystemLensSource(DesktopSelection::system())
{}

SystemLensSource::SystemLensSource(DesktopSelection& selection)
    : m_selection(selection)
{}

std::optional<QString> SystemLensSource::selectedText()
{
    return m_selection.primary();
}

LensRead SystemLensSource::read()
{
    // a selection of blanks only gives way to the clipboard, which is taken
    // as it is: blanks there are read, then recognised as nothing
    const std::optional<QString> selected = selectedText();
    if (selected && !selected->trimmed().isEmpty())
        return *selected;
    const std::optional<QString> copied = m_selection.clipboard();
    if (copied && !copied->isEmpty())
        return *copied;
    return LensReadError::nothing;
}
