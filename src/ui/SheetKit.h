#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QString>
#include <QWidget>

class QFrame;
class QLayout;
class QLabel;
class QProgressBar;
class QToolButton;
class QVBoxLayout;

// The pieces the tool windows' sheets are laid out with: the text styles,
// their tones, dividers, colour dots, symbols and a disclosure group.
namespace SheetKit {

enum class Text { headline, body, callout, caption };
enum class Tone { primary, secondary, tertiary };

// Pixel sizes: headline 13 bold, body 13, callout 12, caption 10.
QFont font(Text text, bool monospaced = false);
// The tone's colour over a palette's window text.
QColor color(Tone tone, const QPalette& palette);
// A plain-text label in that style and tone; `wrap` lets it take as many lines as it needs.
QLabel* label(const QString& text, Text style, Tone tone = Tone::primary, bool wrap = false);
// The same label drawn in a colour of its own.
QLabel* label(const QString& text, Text style, const QColor& color, bool wrap = false);
void setTone(QWidget* widget, Tone tone);
void setColor(QWidget* widget, const QColor& color);

QFrame* divider();
// A filled circle of `diameter` pt.
QPixmap dot(const QColor& color, double diameter);
// A symbol of `size` pt tinted `color`.
QPixmap symbol(const QString& name, const QColor& color, double size);
// A small indeterminate progress indicator.
QProgressBar* busy();
// Empties a layout that is laid out again: its widgets are hidden at once
// and deleted later, since one of them may be the sender being served.
void clear(QLayout* layout);

} // namespace SheetKit

// A titled group whose content shows only while it is expanded: a small
// triangle button with the title, then the body under it.
class Disclosure : public QWidget
{
    Q_OBJECT
public:
    Disclosure(const QString& title, bool expanded, QWidget* parent = nullptr);

    bool expanded() const;
    void setExpanded(bool expanded);
    // Where the group's content goes.
    QVBoxLayout* body() const { return m_layout; }
    QToolButton* toggle() const { return m_toggle; }

signals:
    void expandedChanged(bool expanded);

private:
    QToolButton* m_toggle = nullptr;
    QWidget* m_body = nullptr;
    QVBoxLayout* m_layout = nullptr;
};

// One line of text that is cut short with an ellipsis when it is given less
// room than it needs.
class ElidedLabel : public QWidget
{
    Q_OBJECT
public:
    explicit ElidedLabel(const QString& text, QWidget* parent = nullptr);

    const QString& text() const { return m_text; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
};
