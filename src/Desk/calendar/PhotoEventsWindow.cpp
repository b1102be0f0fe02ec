#include "Desk/calendar/PhotoEventsWindow.h"

#include "Desk/calendar/views/PhotoEventsView.h"
#include "platform/modules/SlipReader.h"
#include "platform/modules/TextRecognition.h"
#include "ui/KeptWindow.h"
#include "ui/OmbryFront.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QPointer>
#include <QWidget>
#include <QtConcurrent>

namespace {

constexpr QSize kSize(560, 480); // pt, the content at creation

QPointer<QWidget>& stored()
{
    static QPointer<QWidget> window;
    return window;
}

std::optional<QString> modal(QFileDialog& dialog)
{
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().front();
}

} // namespace

namespace PhotoEventsWindow {

std::optional<QStringList> readLines(const QString& path)
{
    return SlipReader::readPicture(path, TextRecognition());
}

PhotoEventsServices systemServices()
{
    return {
        .openStore = [] { return CalendarStore::createSystem(); },
        .readLines =
            [](const QString& path, std::function<void(std::optional<QStringList>)> done) {
                QtConcurrent::run([path]() -> std::optional<QStringList> {
                    try {
                        return readLines(path);
                    } catch (...) {
                        return std::nullopt;
                    }
                }).then(QCoreApplication::instance(), std::move(done));
            },
        .dates = [] { return std::make_unique<WordDateRecognizer>(WordDateRecognizer::local()); },
        .zone = QTimeZone::systemTimeZone()};
}

PhotoEventsModel& model()
{
    static PhotoEventsModel* one = new PhotoEventsModel(systemServices(), qApp);
    return *one;
}

QWidget* window()
{
    return stored().data();
}

void show(const QString& path)
{
    if (!stored())
        stored() = KeptWindow::make({.title = kTitle, .size = kSize, .resizable = true},
                                    [](QWidget* w) { return new PhotoEventsView(model(), w); });
    OmbryFront::bring(stored());
    // a second file read into the same model replaces the first one's drafts
    model().read(path);
}

std::function<std::optional<QString>(QFileDialog&)>& runDialog()
{
    static std::function<std::optional<QString>(QFileDialog&)> run;
    return run;
}

void choose()
{
    QFileDialog dialog(nullptr, kMessage);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilter(SlipReader::nameFilter());
    dialog.setWindowModality(Qt::ApplicationModal);
    // the application comes forward with its dialog
    OmbryFront::bring(&dialog);
    const std::optional<QString> file = runDialog() ? runDialog()(dialog) : modal(dialog);
    dialog.hide();
    if (file)
        show(*file);
    else
        OmbryFront::settle();
}

} // namespace PhotoEventsWindow
