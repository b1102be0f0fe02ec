#include "history/ClipboardModel.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>

ClipboardModel& ClipboardModel::shared()
{
    static QPointer<ClipboardModel> instance;
    if (!instance)
        instance = new ClipboardModel(QCoreApplication::instance());
    return *instance;
}

ClipboardModel::ClipboardModel(QObject* parent)
    : QObject(parent)
{}

void ClipboardModel::copy(const QString& text)
{
    auto* data = new QMimeData; // the clipboard takes it over
    data->setText(text);
    QGuiApplication::clipboard()->setMimeData(data);
    ++m_ownWrites;
}
