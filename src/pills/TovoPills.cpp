#include "pills/TovoPills.h"

#include <QCoreApplication>

TovoPills& TovoPills::shared()
{
    static QPointer<TovoPills> instance;
    if (!instance)
        instance = new TovoPills(QCoreApplication::instance());
    return *instance;
}

TovoPills::TovoPills(QObject* parent)
    : QObject(parent)
{
}

void TovoPills::hostReady()
{
    // nothing waits: no producer has raised a pill
}

void TovoPills::stepBack()
{
    // nothing shows
}

StageCenter& StageCenter::shared()
{
    static QPointer<StageCenter> instance;
    if (!instance)
        instance = new StageCenter(QCoreApplication::instance());
    return *instance;
}

StageCenter::StageCenter(QObject* parent)
    : QObject(parent)
{
}

void StageCenter::refresh()
{
}
