#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QList>
#include <QScrollArea>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <optional>

class QButtonGroup;
class QPainter;
class QPainterPath;
class QVBoxLayout;

// The six views every settings page is drawn from, so all pages share one
// look. They hold no state and write no settings: each page gives them its
// texts, controls and bindings. Sizes are logical pixels.

// Rows grouped on a rounded surface, under an optional caption and above an
// optional note.
class SCard : public QWidget
{
    Q_OBJECT
public:
    explicit SCard(const std::optional<QString>& title = std::nullopt,
                   const std::optional<QString>& footer = std::nullopt, QWidget* parent = nullptr);

    // Puts a row (or any view) at the end of the body.
    void add(QWidget* content);
    // The note under the card; none hides it.
    void setFooter(const std::optional<QString>& footer);
    QLabel* footerLabel() const { return m_footer; }

private:
    QWidget* m_body;
    QVBoxLayout* m_rows;
    QLabel* m_footer;
};

// A title with an optional second line, then the trailing control.
class SRow : public QWidget
{
    Q_OBJECT
public:
    SRow(const QString& title, const std::optional<QString>& sub, QWidget* trailing,
         QWidget* parent = nullptr);

    // The labels, for a page whose row follows a model; no sub: none.
    QLabel* titleLabel() const { return m_title; }
    QLabel* subLabel() const { return m_sub; }

private:
    QLabel* m_title = nullptr;
    QLabel* m_sub = nullptr;
};

// The thin line between rows, starting under their titles.
class SDivider : public QWidget
{
    Q_OBJECT
public:
    explicit SDivider(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A switch: a checkable button drawn as a track and a knob.
class SSwitch : public QAbstractButton
{
    Q_OBJECT
public:
    explicit SSwitch(bool on = false, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {38, 22}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The surface of cards and cells: the control background with rounded
// corners and a faint edge.
class SSurface : public QWidget
{
    Q_OBJECT
public:
    explicit SSurface(double radius = 12, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_radius;
};

// A secondary text on one line, shortened in its middle to the width its row
// leaves it, so that a long folder keeps its start and its end in any window;
// `tip` shows in its tooltip.
class SMiddleLine : public QLabel
{
    Q_OBJECT
public:
    SMiddleLine(const QString& text, const QString& tip, QWidget* parent = nullptr);

    // All of the text, when the row has the room.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    static constexpr int kLeast = 120; // px, enough for a start and an end
    QString m_text;
};

// The notch's icon tile as a widget: the symbol in white on a rounded tile
// of the colour, `size` wide and high.
class STile : public QWidget
{
    Q_OBJECT
public:
    STile(const QString& symbol, const QColor& color, int size, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    QColor m_color;
};

// One choice of a picker: its label and the value it stands for.
struct PickerItem
{
    QString label;
    QVariant value;
};

// A label-less menu over label–value pairs, on a binding: `get` gives the
// stored value and `set` receives the chosen one. A stored value that is in
// no pair selects nothing (index −1).
class SPicker : public QComboBox
{
    Q_OBJECT
public:
    SPicker(QList<PickerItem> items, std::function<QVariant()> get,
            std::function<void(const QVariant&)> set, QWidget* parent = nullptr);

    // Shows the stored value again; a choice already does this, so that a
    // value that the setter bounded shows as it is in force.
    void refresh();

    // The pair holding `value`, or −1. Numbers match within a relative
    // tolerance of 1e-9 (1.2 / 0.1 is 11.999999999999998); other values
    // match exactly.
    static int indexOf(const QList<PickerItem>& items, const QVariant& value);

private:
    QList<PickerItem> m_items;
    std::function<QVariant()> m_get;
    std::function<void(const QVariant&)> m_set;
};

SPicker* picker(const QList<PickerItem>& items, std::function<QVariant()> get,
                std::function<void(const QVariant&)> set, QWidget* parent = nullptr);

// A segmented choice: one checkable button per label, exactly one checked.
class SSegments : public QWidget
{
    Q_OBJECT
public:
    SSegments(const QStringList& labels, int current, std::function<void(int)> chosen,
              QWidget* parent = nullptr);

    int current() const;
    void setCurrent(int index);

private:
    QButtonGroup* m_group;
};

// Items side by side at their preferred sizes, going on to a new line when
// the width runs out, so that a row of chips never makes a page wider than
// its window. Lines are `spacing` apart, as the items on a line.
class SFlow final : public QLayout
{
public:
    explicit SFlow(int spacing, QWidget* parent = nullptr);
    ~SFlow() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem* itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    // The widest item: narrower than that, an item would be cut.
    QSize minimumSize() const override;
    // Every item on one line.
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Lays the items out in `rect` (or only measures); the height they take.
    int place(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> m_items;
};

// What a page shows around its own content: the header's icon, title and
// promise, the try-it action, the steps and needs rows, and the closing note.
struct PageFace
{
    QString title;
    QString promise;
    QString symbol;
    QColor color;
    std::optional<QString> foot;
    std::function<void()> tryIt;     // empty: no "Try it in the notch" button
    std::function<QWidget*()> steps; // empty: no steps row
    std::function<QWidget*()> needs; // empty: no needs row
};

// The icon tile, the title and the promise, and the try-it button.
class PageHeader : public QWidget
{
    Q_OBJECT
public:
    explicit PageHeader(const PageFace& face, QWidget* parent = nullptr);
};

// The page frame: a scrolling column at most 760 wide, centred, holding the
// header, the steps, the page's content, the needs and the foot, 22 apart.
class PageShell : public QScrollArea
{
    Q_OBJECT
public:
    static constexpr int maxWidth = 760;

    PageShell(const PageFace& face, QWidget* content, QWidget* parent = nullptr);
    // The column the header and content stand in.
    QWidget* column() const { return m_column; }

private:
    QWidget* m_column;
};

// The kit's colours and fonts, for the pages' own views.
namespace SettingsInk {
QColor secondary(const QWidget* widget);
// "The system font": the desktop's interface face at `size` pixels.
QFont font(double size, bool semibold = false);
// A plain-text label in that font, in the primary or the secondary colour.
QLabel* label(const QString& text, double size, QWidget* parent, bool secondary = false,
              bool semibold = false);
// A caption over a card or a row: upper case, 11 semibold, secondary, inset 4.
QLabel* caption(const QString& text, QWidget* parent);
// The widget's rounded outline half a pixel in, so that a 1-wide stroke stays
// inside its edge; a capsule when `radius` is negative.
QPainterPath outline(const QWidget* widget, double radius = -1);
// The kit's surface on `widget`: `fill`, edged in the primary colour at 0.07.
void surface(QPainter& painter, const QWidget* widget, double radius, const QColor& fill);
} // namespace SettingsInk
