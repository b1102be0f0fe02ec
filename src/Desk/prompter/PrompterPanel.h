#pragma once

class VeilShyPanel;

// The small dark panel right under the camera that shows the script, centred
// 6 pt under the top bar. It is moved by dragging its background, and hides
// while others may see the screen.
namespace PrompterPanel {

// Made on first use; its window on the first show.
VeilShyPanel& shared();

} // namespace PrompterPanel
