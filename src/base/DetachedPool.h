#pragma once

class QThreadPool;

// Worker threads the program never waits for. Quitting leaves a job that
// still runs behind (a worker inside one library call cannot be told to
// stop), and the process then ends without joining it.
namespace DetachedPool {

QThreadPool& shared();
// Ends the process at once with `code` when a job still runs: the program's
// own objects are gone, and tearing down the libraries under a running worker
// could crash it. Returns otherwise.
void exitIfBusy(int code);

} // namespace DetachedPool
