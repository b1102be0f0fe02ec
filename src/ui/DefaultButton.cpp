#include "ui/DefaultButton.h"

#include <QKeySequence>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>

void DefaultButton::set(QPushButton* button, QWidget* scope)
{
    button->setDefault(true);
    for (const int key : {int(Qt::Key_Return), int(Qt::Key_Enter)})
        QObject::connect(new QShortcut(QKeySequence(key), scope), &QShortcut::activated, button,
                         [b = QPointer<QPushButton>(button)] {
                             if (b && b->isEnabled() && b->isVisible())
                                 b->click();
                         });
}
