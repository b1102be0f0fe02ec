#include "Tovo/drafts/ReplyDrafts.h"

#include "Tovo/drafts/ReplyDraftsModel.h"
#include "Tovo/drafts/views/ReplyDraftsView.h"
#include "platform/x11/WindowActivation.h"
#include "ui/OmbryFront.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

namespace {

constexpr int kWidth = 440;  // pt of content
constexpr int kHeight = 420; // pt of content

QPointer<QWidget>& stored()
{
    static QPointer<QWidget> window;
    return window;
}

QWidget* make()
{
    // a tool window above the others; it takes the focus when clicked, and the
    // inserter then types into the last window that is not ours
    auto* w = new QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                                       Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    w->setWindowTitle(QStringLiteral("Reply drafts"));
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->setFixedSize(kWidth, kHeight);
    auto* layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new ReplyDraftsView(ReplyDrafts::model(), {}, w));
    ReplyDrafts::model().onInserted = [w = QPointer<QWidget>(w)] {
        if (!w)
            return;
        w->close();
        OmbryFront::settle();
    };
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        w->move(screen->availableGeometry().center() - w->rect().center());
    return w;
}

} // namespace

namespace ReplyDrafts {

ReplyDraftsModel& model()
{
    static ReplyDraftsModel* instance = new ReplyDraftsModel({}, QCoreApplication::instance());
    return *instance;
}

QWidget* window()
{
    return stored().data();
}

void show(const ReplyDTO& reply)
{
    ReplyDraftsModel& m = model();
    m.setSource(reply.text.value_or(QString()));
    m.setTarget(std::nullopt);
    m.setWaInId(reply.id);
    m.setClientId(reply.clientId);
    open();
}

void show(const QString& source, const std::optional<Grab::Target>& target)
{
    ReplyDraftsModel& m = model();
    m.setSource(source);
    m.setTarget(target);
    m.setWaInId(std::nullopt);
    m.setClientId(std::nullopt);
    open();
}

void open()
{
    if (!stored())
        stored() = make();
    OmbryFront::bring(stored());
    WindowActivation::requestEveryDesktop(stored()->windowHandle());
    model().load();
}

} // namespace ReplyDrafts
