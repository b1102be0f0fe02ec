#pragma once

struct PillActions;

// How the updater starts, in the step the application's feature list runs.
namespace UpdateSetup {

// The updater: its first look, a look on every wake.
void start();
// Its part of the pill actions' table, filled with the others at once.
void fillPillActions(PillActions& a);

} // namespace UpdateSetup
