#include "ui/GlyphLine.h"

#include "TestPrint.h"
#include "base/Graphemes.h"
#include "ui/Font.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace {

// The whole text laid out as one line: each cluster where the line's own
// glyphs for it begin, and the line's advance.
struct Laid
{
    QStringList texts;
    std::vector<double> x;
    double width = 0;
};

Laid wholeLine(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::ManualWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1e6);
    layout.endLayout();
    Laid out{.texts = Graphemes::split(text), .width = line.horizontalAdvance()};
    int at = 0;
    for (const QString& cluster : std::as_const(out.texts)) {
        QRectF box;
        for (const QGlyphRun& run : line.glyphRuns(at, int(cluster.size())))
            box |= run.boundingRect();
        out.x.push_back(box.left());
        at += int(cluster.size());
    }
    return out;
}

void expectAsLaidOut(const QString& text, const QFont& font)
{
    const GlyphLine glyphs(text, font);
    const Laid want = wholeLine(text, font);
    QStringList texts;
    for (const GlyphLine::Slice& s : glyphs.slices())
        texts << s.text;
    ASSERT_EQ(texts, want.texts);
    for (size_t i = 0; i < want.x.size(); ++i)
        EXPECT_NEAR(glyphs.slices()[i].x, want.x[i], 1e-6) << "cluster " << i;
    EXPECT_NEAR(glyphs.width(), want.width, 1e-6);
    // what the peek band's width is measured with
    EXPECT_NEAR(glyphs.width(), QFontMetricsF(font).horizontalAdvance(text), 1e-6);
}

TEST(GlyphLine, EachClusterStandsWhereTheWholeLineDrawsIt)
{
    struct Case
    {
        const char* name;
        const char* text;
    };
    // clang-format off
    const Case cases[] = {
        {"kerned_capitals", "AVATAR Tokyo WAVE"},
        {"combining_marks", "e\u0301te\u0301 cafe\u0301"},
        {"emoji_sequences", "\U0001F469\u200D\U0001F680 go \U0001F44D\U0001F3FB \U0001F1EB\U0001F1F7"},
        {"a_trailing_space_counts", "Night Drive "},
        {"right_to_left_within_left_to_right", "abc \u05E9\u05DC\u05D5\u05DD def"},
        {"right_to_left", "\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645"},
        {"empty", ""},
    };
    // clang-format on
    const QFont font = Font::ui(13, Font::Weight::semibold);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectAsLaidOut(QString::fromUtf8(c.text), font);
    }
}

TEST(GlyphLine, ALongTitleIsLaidOutWhole)
{
    // kerned pairs throughout, so that windows of it meet between them
    QString title;
    while (title.size() < 3000)
        title += QStringLiteral("AVATAR To Ty WAVE fi ");
    title.truncate(3000);
    expectAsLaidOut(title, Font::ui(13, Font::Weight::semibold));
}

} // namespace
