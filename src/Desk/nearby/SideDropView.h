#pragma once

#include <QString>
#include <QWidget>

#include <functional>

// One row of the side-drop panel: a paired computer that takes the files
// dropped on it.
class SideDropView : public QWidget
{
    Q_OBJECT
public:
    // Called with the dropped local files and the row's peer id.
    using Take = std::function<void(const QStringList& files, const QString& peerID)>;

    SideDropView(const QString& peerID, const QString& label, const QRect& frame, Take take,
                 QWidget* parent);

    const QString& peerID() const { return m_peerID; }
    const QString& label() const { return m_label; }
    bool over() const { return m_over; }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setOver(bool over);

    const QString m_peerID;
    const QString m_label;
    const Take m_take;
    bool m_over = false; // a drag hovers over the row now
};
