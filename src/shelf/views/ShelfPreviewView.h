#pragma once

#include "shelf/ShelfPreview.h"

#include <QWidget>

#include <functional>

class PreviewPicture;
class QPlainTextEdit;
class QScrollArea;
class QStackedLayout;

// The content of the shelf's own preview window: an image fitted into it
// (never enlarged), the pages of a PDF one under the other on a grey
// ground, or plain text. Space and Escape ask to close it; nothing inside
// takes the keys, so a text never pages down on Space.
class ShelfPreviewView : public QWidget
{
    Q_OBJECT
public:
    explicit ShelfPreviewView(QWidget* parent = nullptr);

    void setContent(const ShelfPreview::Content& content);

    std::function<void()> onClose; // Space or Escape

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QStackedLayout* m_stack = nullptr;
    PreviewPicture* m_picture = nullptr; // the image
    QScrollArea* m_pages = nullptr;      // a PDF's pages
    QPlainTextEdit* m_text = nullptr;    // a text file's start
};
