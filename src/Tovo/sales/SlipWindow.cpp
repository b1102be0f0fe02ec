#include "Tovo/sales/SlipWindow.h"

#include "Tovo/sales/SlipModel.h"
#include "Tovo/sales/views/SlipView.h"
#include "platform/modules/SlipReader.h"
#include "platform/modules/TextRecognition.h"
#include "ui/KeptWindow.h"
#include "ui/OmbryFront.h"

#include <QFileDialog>
#include <QPointer>
#include <QStringList>
#include <QWidget>

namespace {

constexpr QSize kSize(640, 480); // pt, the content at creation

QPointer<QWidget>& stored()
{
    static QPointer<QWidget> window;
    return window;
}

std::optional<QUrl> modal(QFileDialog& dialog)
{
    if (dialog.exec() != QDialog::Accepted || dialog.selectedUrls().isEmpty())
        return std::nullopt;
    return dialog.selectedUrls().front();
}

} // namespace

namespace SlipWindow {

SlipModel& model()
{
    return SlipModel::shared();
}

QWidget* window()
{
    return stored().data();
}

void show(const QUrl& url)
{
    if (!stored())
        stored() = KeptWindow::make(
            {.title = QStringLiteral("Transfer slip"), .size = kSize, .resizable = true},
            [](QWidget* w) { return new SlipView(model(), w); });
    OmbryFront::bring(stored());
    // a second show while one is read starts a second load: the later one wins
    model().load(url);
}

QString nameFilter()
{
    return SlipReader::nameFilter();
}

std::function<std::optional<QUrl>(QFileDialog&)>& runDialog()
{
    static std::function<std::optional<QUrl>(QFileDialog&)> run;
    return run;
}

void choose()
{
    // a PDF's first page is shown on the GUI thread: its reader loads while
    // the dialog is open
    TextRecognition::preparePdf();
    QFileDialog dialog(nullptr, kMessage);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilter(nameFilter());
    dialog.setWindowModality(Qt::ApplicationModal);
    // the application comes forward with its dialog
    OmbryFront::bring(&dialog);
    const std::optional<QUrl> file = runDialog() ? runDialog()(dialog) : modal(dialog);
    dialog.hide();
    if (file)
        show(*file);
    else
        OmbryFront::settle();
}

} // namespace SlipWindow
