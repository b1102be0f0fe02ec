#pragma once

struct PillActions;
class PointerWatch;

// How the shelf's rooms start, in the steps the application's feature list
// runs.
namespace ShelfSetup {

// The window stash on the notch's own pointer watch and screen, with its
// tool and its place among the mode's extras.
void startStash(PointerWatch* pointer);
// Its part of the pill actions' table, filled with the others at once.
void fillPillActions(PillActions& a);
// What the file actions made that has not changed for a day goes.
void purgeOut();

} // namespace ShelfSetup
