#pragma once

class QWidget;

// The plain window in which the user pastes the prompter's text; made on
// its first show and kept when closed.
namespace PrompterEditor {

// Makes the window when needed and brings it forward.
void show();
// The window; none before the first show.
QWidget* window();

} // namespace PrompterEditor
