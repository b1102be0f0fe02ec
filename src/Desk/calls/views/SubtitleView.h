#pragma once

#include <QFont>
#include <QString>
#include <QWidget>

class Subtitles;

// The subtitles band: the line in two centred lines at most, white on a dark
// rounded band. A longer line is cut at its head, so the newest words stay.
class SubtitleView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 620;  // pt
    static constexpr int kHeight = 76;  // pt
    static constexpr int kPadding = 20; // pt left and right
    static constexpr int kLines = 2;

    explicit SubtitleView(Subtitles& model, QWidget* parent = nullptr);

    static QFont font();
    // What fits `lines` lines of `width`: the text, or its end after "…".
    static QString fitted(const QString& text, const QFont& font, double width, int lines = kLines);
    // The text the band shows now.
    QString shown() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Subtitles& m_model;
};
