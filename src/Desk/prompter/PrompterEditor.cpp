#include "Desk/prompter/PrompterEditor.h"

#include "Desk/prompter/Prompter.h"
#include "Desk/prompter/views/PrompterEditorView.h"
#include "base/Defaults.h"
#include "ui/KeptWindow.h"
#include "ui/OmbryFront.h"

#include <QPointer>

namespace PrompterEditor {
namespace {

QPointer<QWidget>& stored()
{
    static QPointer<QWidget> window;
    return window;
}

QPointer<PrompterEditorView>& view()
{
    static QPointer<PrompterEditorView> v;
    return v;
}

} // namespace

QWidget* window()
{
    return stored().data();
}

void show()
{
    if (!stored()) {
        stored() = KeptWindow::make(
            {.title = QStringLiteral("Prompter"), .size = QSize(520, 420), .resizable = true},
            [](QWidget* w) {
                auto* v = new PrompterEditorView(
                    Defaults::standard(),
                    [w = QPointer<QWidget>(w)] {
                        if (w)
                            w->close();
                        OmbryFront::settle();
                        Prompter::shared().start();
                    },
                    w);
                view() = v;
                return v;
            });
    }
    if (view())
        view()->reload();
    OmbryFront::bring(stored());
}

} // namespace PrompterEditor
