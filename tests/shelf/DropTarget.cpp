// A drop window of the tests' own, on the X server of drag-out-test: a
// window centred at (640, 560) that takes one drop and says what came.
//
//   drop-target     prints "[target] ready", then for a drop
//                   "[target] dropped <each URL encoded, a blank between> as <copy|move|link>"
#include "../support/ReadyWindow.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace {

QString actionName(Qt::DropAction action)
{
    switch (action) {
    case Qt::CopyAction:
        return QStringLiteral("copy");
    case Qt::MoveAction:
        return QStringLiteral("move");
    case Qt::LinkAction:
        return QStringLiteral("link");
    default:
        return QStringLiteral("none");
    }
}

class Target final : public ReadyWindow
{
public:
    Target()
        : ReadyWindow("target", QRect(640 - 150, 560 - 100, 300, 200), QStringLiteral("#c0c0c0"))
    {
        setAcceptDrops(true);
    }

protected:
    void dragEnterEvent(QDragEnterEvent* e) override
    {
        if (!e->mimeData()->hasUrls())
            return;
        say(QStringLiteral("drag enters: ") + e->mimeData()->formats().join(QStringLiteral(", ")));
        // takes what the source proposes, so the action is the source's choice
        e->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent* e) override { e->acceptProposedAction(); }
    void dropEvent(QDropEvent* e) override
    {
        QStringList urls;
        for (const QUrl& url : e->mimeData()->urls())
            urls << QString::fromUtf8(url.toEncoded());
        e->acceptProposedAction();
        say(QStringLiteral("dropped ") + urls.join(u' ') + QStringLiteral(" as ") +
            actionName(e->dropAction()));
    }
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    Target target;
    target.show();
    return app.exec();
}
