#pragma once

class VeilShyPanel;

// The dark band of subtitles right under the camera, centred 8 pt under the
// top bar. It never takes a click or the keyboard, and hides while others may
// see the screen.
namespace SubtitlePanel {

// Made on first use; its window on the first show.
VeilShyPanel& shared();

} // namespace SubtitlePanel
