#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QScrollArea>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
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
} // namespace SettingsInk
