#pragma once

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QSizeF>
#include <QString>
#include <QStringList>

// Pages the tests draw for the readers: a bank slip and PDFs of plain text.
namespace Papers {

// The slip's page, in points: amount, value date and reference on three lines.
inline constexpr QSizeF kSlipPage(520, 200);

// The slip's three lines in black, in units of one point.
inline void drawSlip(QPainter& painter)
{
    static const QStringList lines = {"Amount: USD 12,500.00", "Value date: 13/04/2026",
                                      "Ref: FT26281ABC12"};
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(18);
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (int i = 0; i < lines.size(); ++i)
        painter.drawText(QPointF(24, 48 + i * 44), lines[i]);
}

// The slip as a picture on white, at twice its page's size: a PDF's page is
// rendered at twice its size too.
inline QImage slipPicture()
{
    QImage picture((kSlipPage * 2).toSize(), QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.scale(2, 2);
    drawSlip(painter);
    return picture;
}

// A PDF of Qt's own writer with one text per page.
inline QString textPDF(const QString& path, const QStringList& pages)
{
    QDir().mkpath(QFileInfo(path).path());
    QPdfWriter writer(path);
    QPainter painter(&writer);
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 24));
    for (qsizetype i = 0; i < pages.size(); ++i) {
        if (i > 0)
            writer.newPage();
        painter.drawText(QPointF(400, 800), pages[i]);
    }
    return path;
}

} // namespace Papers
