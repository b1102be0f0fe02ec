#pragma once

#include <QString>

#include <memory>
#include <optional>
#include <variant>

// Why no text came back for the lens.
enum class LensReadError {
    nothing, // nothing selected and no text on the clipboard
    denied,  // the user refused this app the clipboard
};

using LensRead = std::variant<QString, LensReadError>;

// Where the lens takes its text from.
class LensSource
{
public:
    virtual ~LensSource() = default;
    virtual LensRead read() = 0;
};

class DesktopSelection;

// The desktop's own: the text selected anywhere (the X11 primary selection),
// else the clipboard's plain text. Nothing on Linux refuses the clipboard, so
// `denied` never comes from here.
class SystemLensSource final : public LensSource
{
public:
    // Over the desktop's selection service.
    SystemLensSource();
    explicit SystemLensSource(DesktopSelection& selection);

    LensRead read() override;
    // The selected text, when the desktop has a selection.
    std::optional<QString> selectedText();

private:
    DesktopSelection& m_selection;
};
