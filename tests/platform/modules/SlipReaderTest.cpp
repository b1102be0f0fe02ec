// The slip reader on files the test draws: a picture and the same page as a
// PDF are read to the same slip; a blank page, a text file and a huge page
// give what they should. Recognition runs for real, on small pages.
#include "platform/modules/SlipReader.h"

#include "TestPrint.h"
#include "Tovo/sales/SlipRules.h"
#include "platform/modules/TextRecognition.h"
#include "support/ModuleProbe.h"
#include "support/Papers.h"
#include "support/Until.h"

#include <QFile>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A PDF of one page of `size` points; the slip on it when `slip`.
bool writePdf(const QString& path, const QSizeF& size, bool slip)
{
    QPdfWriter writer(path);
    writer.setResolution(72);
    writer.setPageSize(QPageSize(size, QPageSize::Point));
    writer.setPageMargins(QMarginsF());
    QPainter painter(&writer);
    if (!painter.isActive())
        return false;
    painter.fillRect(QRectF(QPointF(), size), Qt::white);
    if (slip)
        Papers::drawSlip(painter);
    return painter.end();
}

struct Files
{
    QTemporaryDir dir;
    QString at(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
};

TEST(SlipReader, APictureAndItsPdfReadTheSameSlip)
{
    Files f;
    ASSERT_TRUE(Papers::slipPicture().save(f.at("slip.png")));
    ASSERT_TRUE(writePdf(f.at("slip.pdf"), Papers::kSlipPage, true));

    const std::optional<QImage> page = SlipReader::image(f.at("slip.pdf"));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->size(), (Papers::kSlipPage * 2).toSize());

    for (const char* name : {"slip.png", "slip.pdf"}) {
        SCOPED_TRACE(name);
        QFuture<QStringList> future = SlipReader::lines(f.at(name));
        ASSERT_TRUE(until([&] { return future.isFinished(); }, 120000));
        const QStringList lines = future.result();
        const SlipRead slip = SlipRules::read(lines);
        EXPECT_EQ(slip.amount, Decimal::parse("12500")) << lines.join(u'|').toStdString();
        EXPECT_EQ(slip.currency, QStringLiteral("USD"));
        EXPECT_EQ(slip.date, QStringLiteral("2026-04-13"));
        EXPECT_EQ(slip.reference, QStringLiteral("FT26281ABC12"));
    }
}

TEST(SlipReader, NothingToReadGivesNoLines)
{
    Files f;
    ASSERT_TRUE(writePdf(f.at("blank.pdf"), QSizeF(200, 120), false));
    QFile text(f.at("notes.txt"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("Amount: USD 12,500.00\n");
    text.close();
    QFile fake(f.at("fake.pdf"));
    ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
    fake.write("%PDF-1.4 nothing else");
    fake.close();

    for (const char* name : {"blank.pdf", "notes.txt", "fake.pdf", "missing.png"}) {
        SCOPED_TRACE(name);
        QFuture<QStringList> future = SlipReader::lines(f.at(name));
        ASSERT_TRUE(until([&] { return future.isFinished(); }, 120000));
        EXPECT_EQ(future.result(), QStringList());
    }
    EXPECT_TRUE(SlipReader::image(f.at("blank.pdf")));
    EXPECT_FALSE(SlipReader::image(f.at("notes.txt")));
    // without any language data the engine cannot start: no lines either
    QTemporaryDir empty;
    EXPECT_EQ(SlipReader::read(f.at("blank.pdf"), TextRecognition(empty.path())), QStringList());
}

TEST(SlipReader, AHugePageRendersWithinTheCap)
{
    Files f;
    // 14,000 pt wide: 28,000 px at twice its size
    ASSERT_TRUE(writePdf(f.at("long.pdf"), QSizeF(14000, 140), false));
    const std::optional<QImage> page = SlipReader::image(f.at("long.pdf"));
    ASSERT_TRUE(page);
    EXPECT_LE(page->width(), TextRecognition::kMaxRender);
    EXPECT_GE(page->width(), TextRecognition::kMaxRender - 2);
    EXPECT_NEAR(double(page->height()) / page->width(), 140.0 / 14000, 0.001);
}

TEST(SlipReader, LanguagesInTheWantedOrder)
{
    EXPECT_EQ(SlipReader::languages({"ar", "en-US", "fr-FR"}),
              QStringList({"en-US", "fr-FR", "ar"}));
    EXPECT_EQ(SlipReader::languages({"ar", "de-DE", "eng"}), QStringList({"ar"}));
    EXPECT_EQ(SlipReader::languages({}), QStringList());
}

// Recognition and PDF pages sit in modules of their own: a page shown maps
// no recogniser, and languages are listed without either.
TEST(TextRecognitionModules, EachLoadsOnItsFirstUse)
{
    Files f;
    ASSERT_TRUE(writePdf(f.at("blank.pdf"), QSizeF(200, 120), false));
    const TextRecognition engine;
    (void)engine.supportedLanguages();
    EXPECT_FALSE(moduleMapped("ocr"));
    EXPECT_FALSE(moduleMapped("pdf"));

    EXPECT_TRUE(TextRecognition::pdfPage(f.at("blank.pdf"), 0, 72));
    EXPECT_TRUE(moduleMapped("pdf"));
    EXPECT_FALSE(moduleMapped("ocr"));

    QImage blank(120, 60, QImage::Format_RGB32);
    blank.fill(Qt::white);
    EXPECT_EQ(engine.recognize(blank, {}).error, std::nullopt);
    EXPECT_TRUE(moduleMapped("ocr"));
}

TEST(TextRecognitionModules, WithoutThemNothingIsReadAndRecognitionSaysWhy)
{
    Files f;
    ASSERT_TRUE(writePdf(f.at("slip.pdf"), Papers::kSlipPage, true));
    ModulesAbsent absent;
    QImage blank(120, 60, QImage::Format_RGB32);
    blank.fill(Qt::white);
    const TextRecognition::Result result = TextRecognition().recognize(blank, {});
    EXPECT_TRUE(result.lines.empty());
    EXPECT_EQ(result.error,
              QStringLiteral("Text recognition is not available: its module is missing."));
    EXPECT_EQ(TextRecognition::pdfText(f.at("slip.pdf")), std::nullopt);
    EXPECT_EQ(TextRecognition::pdfPage(f.at("slip.pdf"), 0, 72), std::nullopt);
    EXPECT_EQ(SlipReader::read(f.at("slip.pdf"), TextRecognition()), QStringList());
}

} // namespace
