#include "base/DetachedPool.h"

#include <QThreadPool>

#include <cstdio>
#include <cstdlib>

namespace DetachedPool {

QThreadPool& shared()
{
    // never destroyed: a pool's destructor waits for its jobs
    static QThreadPool* const pool = new QThreadPool;
    return *pool;
}

void exitIfBusy(int code)
{
    if (shared().activeThreadCount() == 0)
        return;
    std::fflush(nullptr);
    std::_Exit(code);
}

} // namespace DetachedPool
