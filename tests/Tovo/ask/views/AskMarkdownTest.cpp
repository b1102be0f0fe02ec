#include "Tovo/ask/views/AskMarkdown.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

#include <gtest/gtest.h>

namespace {

// What a reader sees, and which of it is bold, italic or code.
struct Seen
{
    QString text;
    QString bold;
    QString italic;
    QString code;
    bool anchors = false;
};

Seen seen(const QString& markdown)
{
    QTextDocument doc;
    doc.setHtml(AskMarkdown::html(markdown));
    Seen out;
    out.text = doc.toPlainText();
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const QTextCharFormat format = f.charFormat();
            if (format.fontWeight() >= QFont::Bold)
                out.bold += f.text();
            if (format.fontItalic())
                out.italic += f.text();
            if (format.fontFixedPitch() ||
                format.fontFamilies().toStringList().contains("monospace"))
                out.code += f.text();
            out.anchors = out.anchors || format.isAnchor();
        }
    }
    return out;
}

TEST(AskMarkdown, InlineOnly)
{
    struct Case
    {
        const char* name;
        const char* markdown;
        const char* text;
        const char* bold = "";
        const char* italic = "";
        const char* code = "";
    };
    const Case cases[] = {
        {.name = "strong_and_emphasis",
         .markdown = "**Due** today, *not* later",
         .text = "Due today, not later",
         .bold = "Due",
         .italic = "not"},
        {.name = "code_span_keeps_its_stars",
         .markdown = "run `a*b*c`",
         .text = "run a*b*c",
         .code = "a*b*c"},
        {.name = "link_shows_its_words",
         .markdown = "see [the unit](https://x.test/u)",
         .text = "see the unit"},
        {.name = "raw_html_stays_literal", .markdown = "<b>x</b>", .text = "<b>x</b>"},
        {.name = "image_stays_as_typed", .markdown = "![plan](p.png)", .text = "![plan](p.png)"},
        {.name = "heading_stays_as_typed", .markdown = "# Title", .text = "# Title"},
        {.name = "list_stays_as_typed", .markdown = "- one\n- two", .text = "- one\n- two"},
        {.name = "unbalanced_star_stays", .markdown = "5 * 3 = 15", .text = "5 * 3 = 15"},
        {.name = "lone_opening_star_stays", .markdown = "*almost", .text = "*almost"},
        {.name = "underscores_inside_words_stay", .markdown = "unit_4_b", .text = "unit_4_b"},
        {.name = "escaped_star", .markdown = "\\*kept\\*", .text = "*kept*"},
        {.name = "spaces_and_breaks_kept", .markdown = "a  b\n\nc", .text = "a  b\n\nc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Seen s = seen(QString::fromUtf8(c.markdown));
        EXPECT_EQ(s.text, QString::fromUtf8(c.text));
        EXPECT_EQ(s.bold, QString::fromUtf8(c.bold));
        EXPECT_EQ(s.italic, QString::fromUtf8(c.italic));
        EXPECT_EQ(s.code, QString::fromUtf8(c.code));
        EXPECT_FALSE(s.anchors);
    }
}

} // namespace
