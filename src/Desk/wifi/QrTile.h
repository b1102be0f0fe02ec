#pragma once

#include <QImage>
#include <QWidget>

// A QR code on a white rounded tile: the modules drawn sharp, never smoothed,
// so a camera reads them at any scale.
class QrTile final : public QWidget
{
public:
    struct Look
    {
        int side;      // the code's own square
        int margin;    // white around it
        double radius; // the tile's corners
    };

    QrTile(const QImage& image, Look look, QWidget* parent);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QImage m_image;
    Look m_look;
};
