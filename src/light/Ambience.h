#pragma once

#include <QColor>
#include <QImage>
#include <QObject>

// The colour palette taken from the artwork. Until artwork is read it is the
// neutral palette.
class Ambience : public QObject
{
    Q_OBJECT
public:
    struct Palette
    {
        QColor accent = QColor(255, 255, 255);
        bool operator==(const Palette&) const = default;
    };

    explicit Ambience(QObject* parent = nullptr);
    const Palette& palette() const { return m_palette; }
    // An empty key or no image gives the neutral palette.
    void ingest(const QImage& image, const QString& key);

signals:
    void paletteChanged();

private:
    Palette m_palette;
};
