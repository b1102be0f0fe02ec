#pragma once

// The drop group: a file dragged toward the notch (its field, capture and
// tether), the closed notch's lean, and how the shelf takes a dropped file in
// (slots, gap, flight, insert, parting tiles, magnification), with the
// pointer field's change filter.
namespace SelfTest {

void dropChecks();

} // namespace SelfTest
