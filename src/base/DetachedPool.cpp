#include "base/DetachedPool.h"

#include <QThreadPool>

#include <cstdio>
#include <cstdlib>

namespace DetachedPool {

QThreadPool& shared()
{
    // never destroyed: a pool's destructor waits for its jobs
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(2);
        return p;
    }();
    return *pool;
}

bool busy()
{
    return shared().activeThreadCount() > 0;
}

void exitIfBusy(int code)
{
    if (!busy())
        return;
    std::fflush(nullptr);
    std::_Exit(code);
}

} // namespace DetachedPool
