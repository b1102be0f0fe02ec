#pragma once

#include <QGraphicsObject>
#include <QObject>
#include <QPointer>
#include <QRectF>

// The tab chosen in the shelf pane: files, or the clipboard.
class ShelfPane : public QObject
{
    Q_OBJECT
public:
    static ShelfPane& shared();
    explicit ShelfPane(QObject* parent = nullptr);

    bool clipboard() const { return m_clipboard; }
    void setClipboard(bool clipboard);

signals:
    void clipboardChanged();

private:
    bool m_clipboard = false;
};

// The shelf pane's 28 pt bar: the tabs "Files" and "Clipboard", and on the
// Files tab with files on the shelf the hint "Drag out to use", or for a
// while the sentence of a refused action in its place.
class ShelfPaneBar : public QGraphicsObject
{
    Q_OBJECT
public:
    ShelfPaneBar(bool hasFiles, double width, ShelfPane* pane = nullptr,
                 QGraphicsItem* parent = nullptr);

    QRectF boundingRect() const override { return {0, 0, m_width, height}; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;
    void setHasFiles(bool hasFiles);
    // "<subject> · <line>" at the right end, the subject shortened to fit;
    // an empty subject and line bring the hint back.
    void setNote(const QString& subject, const QString& line);
    // The sentence as set, whole; empty when none shows.
    QString note() const;
    QRectF filesTab() const;
    QRectF clipboardTab() const;
    bool hintShown() const;

    static constexpr double height = 28;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

private:
    bool m_hasFiles;
    double m_width;
    QString m_noteSubject;
    QString m_noteLine;
    QPointer<ShelfPane> m_pane;
};
