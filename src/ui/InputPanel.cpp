#include "ui/InputPanel.h"

#include "ui/EditKeys.h"

#include <QApplication>
#include <QKeyEvent>

namespace {

bool isCommit(const QKeyEvent& e)
{
    const bool enter = e.key() == Qt::Key_Return || e.key() == Qt::Key_Enter;
    return enter && (EditKeys::flags(e) & EditKeys::command);
}

std::optional<QByteArray> editAction(const QKeyEvent& e)
{
    return EditKeys::selector(EditKeys::charsIgnoringModifiers(e), EditKeys::flags(e));
}

} // namespace

InputPanel::InputPanel(const QRect& contentRect, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setGeometry(contentRect);
    // Keys reach the focused field before the panel; the panel looks first.
    qApp->installEventFilter(this);
}

InputPanel::~InputPanel() = default;

void InputPanel::cancelOperation()
{
    if (onCancel)
        onCancel();
}

bool InputPanel::performKeyEquivalent(const QKeyEvent& event)
{
    if (isCommit(event)) {
        if (onCommit)
            onCommit();
        return true;
    }
    if (const std::optional<QByteArray> action = editAction(event)) {
        QWidget* from = focusWidget() ? focusWidget() : this;
        if (EditKeys::send(*action, from))
            return true;
    }
    return false;
}

bool InputPanel::claims(const QKeyEvent& event) const
{
    return isCommit(event) || editAction(event).has_value();
}

bool InputPanel::inside(QObject* object) const
{
    if (!object->isWidgetType())
        return false;
    return static_cast<QWidget*>(object)->window() == this;
}

bool InputPanel::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress)
        return false;
    if (!inside(watched))
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (type == QEvent::ShortcutOverride) {
        // Keep application shortcuts off the keys the panel handles.
        if (claims(*key))
            key->accept();
        return false;
    }
    return performKeyEquivalent(*key);
}

void InputPanel::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        cancelOperation();
        return;
    }
    QWidget::keyPressEvent(event);
}
