#include "shelf/ShelfVerbs.h"

#include "ProcessSpy.h"
#include "ShelfPillCatch.h"
#include "pills/TovoPills.h"
#include "platform/modules/TextRecognition.h"
#include "shelf/Shelf.h"
#include "shelf/ShelfKinds.h"
#include "shelf/ShelfOut.h"
#include "shelf/ShelfText.h"
#include "support/ModuleProbe.h"
#include "support/Papers.h"

#include <QBuffer>
#include <QClipboard>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <poppler/qt6/poppler-qt6.h>
#include <zip.h>

#include <memory>
#include <ostream>
#include <set>

inline void PrintTo(const PowerPill& pill, std::ostream* os)
{
    *os << '"' << pill.title.toStdString() << "\" / \"" << pill.line.toStdString() << "\" / "
        << pill.symbol.toStdString();
}

namespace {

QString write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

// A one-page PDF written by hand, its page content left uncompressed.
QByteArray rawPDF(const QByteArray& content)
{
    const QByteArray objects[] = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R >>",
        "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content +
            "\nendstream",
    };
    QByteArray out = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (int i = 0; i < 4; ++i) {
        offsets.append(out.size());
        out += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = out.size();
    out += "xref\n0 5\n0000000000 65535 f \n";
    for (qsizetype offset : offsets)
        out += QString::asprintf("%010lld 00000 n \n", qlonglong(offset)).toLatin1();
    out +=
        "trailer\n<< /Size 5 /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

QByteArray bigPDF()
{
    return rawPDF(QByteArray("0 0 m 10 10 l S\n").repeated(6000));
}

// A PDF of pictures only.
QString scanPDF(const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    QPdfWriter writer(path);
    QPainter painter(&writer);
    QImage picture(200, 100, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    painter.drawImage(QRect(0, 0, 2000, 1000), picture);
    return path;
}

QImage textImage(const QString& text)
{
    QImage image(1400, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(64);
    painter.setFont(font);
    painter.drawText(image.rect(), Qt::AlignCenter, text);
    return image;
}

QStringList pdfPages(const QString& path)
{
    QStringList texts;
    std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
    if (!document)
        return texts;
    for (int i = 0; i < document->numPages(); ++i)
        texts.append(document->page(i)->text(QRectF()).trimmed());
    return texts;
}

std::vector<std::string> zipNames(const QString& path,
                                  std::map<std::string, mode_t>* modes = nullptr)
{
    std::vector<std::string> names;
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!archive)
        return names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        names.emplace_back(zip_get_name(archive, zip_uint64_t(i), 0));
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        zip_file_get_external_attributes(archive, zip_uint64_t(i), 0, &system, &attributes);
        if (modes)
            (*modes)[names.back()] = mode_t(attributes >> 16);
    }
    zip_close(archive);
    std::sort(names.begin(), names.end());
    return names;
}

// The JPEG markers before the image data.
std::set<int> jpegMarkers(const QByteArray& bytes)
{
    std::set<int> markers;
    qsizetype i = 2;
    while (i + 4 <= bytes.size() && uchar(bytes[i]) == 0xFF) {
        const int marker = uchar(bytes[i + 1]);
        markers.insert(marker);
        if (marker == 0xDA)
            break;
        i += 2 + ((uchar(bytes[i + 2]) << 8) | uchar(bytes[i + 3]));
    }
    return markers;
}

// A photo with a comment (COM) and a GPS block in its EXIF (APP1).
QByteArray photoWithLocation(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x % 256, y % 256, 90));
    image.setText(QStringLiteral("Comment"), QStringLiteral("taken at home"));
    QByteArray jpeg;
    {
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.write(image);
    }
    // big-endian TIFF: IFD0 with one GPSInfo pointer, a GPS IFD with the latitude reference
    const QByteArray tiff = QByteArray::fromHex("4d4d002a00000008"          // header, IFD0 at 8
                                                "0001882500040000000100000" // GPSInfo at 26
                                                "01a00000000"
                                                "00010001000200000002" // GPSLatitudeRef
                                                "4e00000000000000");   // "N"
    QByteArray exif = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray app1 = QByteArray::fromHex("ffe1");
    const int length = int(exif.size()) + 2;
    app1.append(char(length >> 8)).append(char(length & 0xFF)).append(exif);
    return jpeg.left(2) + app1 + jpeg.mid(2);
}

class ShelfVerbsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_processesBefore = ProcessSpy::made();
        QDir(ShelfOut::root()).removeRecursively();
        catchShelfPills([this](const PowerPill& pill) { pills.push_back(pill); });
    }
    void TearDown() override
    {
        TovoPills::shared().onShow = nullptr;
        TovoPills::shared().clearForTest();
        // no action starts a child process: no file name ever reaches a command
        EXPECT_EQ(ProcessSpy::made(), m_processesBefore);
    }

    // Waits, bounded, until `count` pills have been offered, then a moment
    // more in which no further pill may come.
    bool awaitPills(size_t count)
    {
        QDeadlineTimer deadline(120'000);
        while (pills.size() < count && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QCoreApplication::processEvents();
        return pills.size() == count;
    }
    QString at(const QString& name) const { return dir.path() + u'/' + name; }
    QUrl url(const QString& name) const { return QUrl::fromLocalFile(at(name)); }
    QString lastOnShelf() const
    {
        return shelf.items().empty() ? QString() : shelf.items().back().toLocalFile();
    }
    QStringList staging() const
    {
        return QDir(QDir::tempPath())
            .entryList({QStringLiteral("tamrish-*")}, QDir::AllEntries | QDir::Hidden);
    }

    QTemporaryDir dir;
    Shelf shelf{std::vector<QUrl>{}};
    std::vector<PowerPill> pills;

private:
    int m_processesBefore = 0;
};

const QString kFailed = QStringLiteral("exclamationmark.triangle");

// The hook that the action tests end on can see a child process at all.
TEST(ProcessSpy, CountsAChildProcess)
{
    const int before = ProcessSpy::made();
    {
        QProcess process;
    }
    EXPECT_EQ(ProcessSpy::made(), before + 1);
}

TEST_F(ShelfVerbsTest, CompressAFolderKeepsItOnTopAndItsLinks)
{
    write(at(QStringLiteral("Photos/a.txt")), "alpha");
    write(at(QStringLiteral("outside.txt")), "secret");
    ASSERT_EQ(QFile::link(QStringLiteral("../outside.txt"), at(QStringLiteral("Photos/link"))),
              true);

    ShelfVerbs::compress({url(QStringLiteral("Photos"))}, &shelf);
    ASSERT_TRUE(awaitPills(1));
    EXPECT_EQ(pills[0],
              (PowerPill{QStringLiteral("Compressed"), QStringLiteral("Photos.zip · on the shelf"),
                         QStringLiteral("doc.zipper")}));
    const QString archive = lastOnShelf();
    EXPECT_EQ(QFileInfo(archive).fileName(), QStringLiteral("Photos.zip"));
    std::map<std::string, mode_t> modes;
    EXPECT_EQ(zipNames(archive, &modes),
              (std::vector<std::string>{"Photos/", "Photos/a.txt", "Photos/link"}));
    EXPECT_TRUE(S_ISLNK(modes["Photos/link"]));
}

TEST_F(ShelfVerbsTest, CompressSeveralNamesEachCopyAndEachArchive)
{
    write(at(QStringLiteral("one/a.txt")), "1");
    write(at(QStringLiteral("two/a.txt")), "2");
    ShelfVerbs::compress({url(QStringLiteral("one/a.txt")), url(QStringLiteral("two/a.txt"))},
                         &shelf);
    ASSERT_TRUE(awaitPills(1));
    EXPECT_EQ(pills[0].line, QStringLiteral("2 files.zip · on the shelf"));
    EXPECT_EQ(zipNames(lastOnShelf()),
              (std::vector<std::string>{"2 files/", "2 files/a 2.txt", "2 files/a.txt"}));
    EXPECT_EQ(staging(), QStringList());

    const std::vector<QUrl> three = {url(QStringLiteral("one/a.txt")), url(QStringLiteral("two")),
                                     url(QStringLiteral("one"))};
    ShelfVerbs::compress(three, &shelf);
    ASSERT_TRUE(awaitPills(2));
    ShelfVerbs::compress(three, &shelf);
    ASSERT_TRUE(awaitPills(3));
    EXPECT_EQ(pills[1].line, QStringLiteral("3 files.zip · on the shelf"));
    EXPECT_EQ(pills[2].line, QStringLiteral("3 files 2.zip · on the shelf"));
    EXPECT_EQ(shelf.items().size(), 3u);
    EXPECT_EQ(staging(), QStringList());
}

TEST_F(ShelfVerbsTest, AFailedCompressLeavesNoStagingAndNothingOnTheShelf)
{
    write(at(QStringLiteral("a.txt")), "1");
    ShelfVerbs::compress({url(QStringLiteral("a.txt")), url(QStringLiteral("gone.txt"))}, &shelf);
    ASSERT_TRUE(awaitPills(1));
    EXPECT_EQ(pills[0], (PowerPill{QStringLiteral("Compressed"),
                                   QStringLiteral("Failed: No such file or directory."), kFailed}));
    EXPECT_TRUE(shelf.items().empty());
    EXPECT_EQ(staging(), QStringList());
}

TEST_F(ShelfVerbsTest, SmallerPDF)
{
    write(at(QStringLiteral("Big.pdf")), bigPDF());
    ShelfVerbs::compressPDF(url(QStringLiteral("Big.pdf")), &shelf);
    ASSERT_TRUE(awaitPills(1));
    EXPECT_EQ(pills[0], (PowerPill{QStringLiteral("Smaller PDF"),
                                   QStringLiteral("Big (smaller).pdf · on the shelf"),
                                   QStringLiteral("doc.richtext")}));
    const QString smaller = lastOnShelf();
    EXPECT_LT(QFileInfo(smaller).size(), QFileInfo(at(QStringLiteral("Big.pdf"))).size());
    EXPECT_EQ(pdfPages(smaller).size(), 1);

    // a bare page cannot shrink: no output is left behind
    write(at(QStringLiteral("Bare.pdf")), rawPDF(""));
    ShelfVerbs::compressPDF(url(QStringLiteral("Bare.pdf")), &shelf);
    ASSERT_TRUE(awaitPills(2));
    EXPECT_EQ(pills[1],
              (PowerPill{QStringLiteral("Smaller PDF"),
                         QStringLiteral("Failed: already as small as it gets"), kFailed}));
    const QStringList left = QDir(QFileInfo(smaller).path()).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(left, QStringList{QStringLiteral("Big (smaller).pdf")});

    write(at(QStringLiteral("junk.pdf")), "not a pdf");
    ShelfVerbs::compressPDF(url(QStringLiteral("junk.pdf")), &shelf);
    ASSERT_TRUE(awaitPills(3));
    EXPECT_EQ(pills[2].line, QStringLiteral("Failed: The file could not be read."));
}

TEST_F(ShelfVerbsTest, ArchiveAndPDFActionsLoadTheirModulesOnFirstUseAndSayWhenOneIsMissing)
{
    write(at(QStringLiteral("Big.pdf")), bigPDF());
    EXPECT_FALSE(moduleMapped("qpdf"));
    EXPECT_FALSE(moduleMapped("zip"));
    {
        const ModulesAbsent absent;
        ShelfVerbs::compress({url(QStringLiteral("Big.pdf"))}, &shelf);
        ShelfVerbs::compressPDF(url(QStringLiteral("Big.pdf")), &shelf);
        ShelfVerbs::mergePDFs({url(QStringLiteral("Big.pdf")), url(QStringLiteral("Big.pdf"))},
                              &shelf);
        ASSERT_TRUE(awaitPills(3));
    }
    const QString missing =
        QStringLiteral("Failed: This action is not available: its module is missing.");
    std::set<QString> titles;
    for (const PowerPill& pill : pills) {
        EXPECT_EQ(pill.line, missing) << pill.title.toStdString();
        EXPECT_EQ(pill.symbol, kFailed);
        titles.insert(pill.title);
    }
    EXPECT_EQ(titles,
              (std::set<QString>{QStringLiteral("Compressed"), QStringLiteral("Smaller PDF"),
                                 QStringLiteral("Merged 2 PDFs")}));
    EXPECT_TRUE(shelf.items().empty());
    EXPECT_FALSE(moduleMapped("qpdf"));

    ShelfVerbs::mergePDFs({url(QStringLiteral("Big.pdf")), url(QStringLiteral("Big.pdf"))}, &shelf);
    ASSERT_TRUE(awaitPills(4));
    EXPECT_EQ(pills[3].line, QStringLiteral("Merged.pdf · on the shelf"));
    EXPECT_TRUE(moduleMapped("qpdf"));
    EXPECT_EQ(pdfPages(lastOnShelf()).size(), 2);
}

TEST_F(ShelfVerbsTest, TwoActionsRacingForOneNameMakeTwoFiles)
{
    write(at(QStringLiteral("left/x.pdf")), bigPDF());
    write(at(QStringLiteral("right/x.pdf")), bigPDF());
    ShelfVerbs::compressPDF(url(QStringLiteral("left/x.pdf")), &shelf);
    ShelfVerbs::compressPDF(url(QStringLiteral("right/x.pdf")), &shelf);
    ASSERT_TRUE(awaitPills(2));
    const std::set<QString> lines = {pills[0].line, pills[1].line};
    EXPECT_EQ(lines, (std::set<QString>{QStringLiteral("x (smaller).pdf · on the shelf"),
                                        QStringLiteral("x (smaller) 2.pdf · on the shelf")}));
    ASSERT_EQ(shelf.items().size(), 2u);
    for (const QUrl& item : shelf.items())
        EXPECT_EQ(pdfPages(item.toLocalFile()).size(), 1);
}

TEST_F(ShelfVerbsTest, MergeKeepsTheOrderAndFailsWhole)
{
    Papers::textPDF(at(QStringLiteral("1.pdf")), {QStringLiteral("alpha")});
    Papers::textPDF(at(QStringLiteral("2.pdf")),
                    {QStringLiteral("bravo"), QStringLiteral("charlie")});
    Papers::textPDF(at(QStringLiteral("3.pdf")), {QStringLiteral("delta")});
    const std::vector<QUrl> three = {url(QStringLiteral("1.pdf")), url(QStringLiteral("2.pdf")),
                                     url(QStringLiteral("3.pdf"))};
    ShelfVerbs::mergePDFs(three, &shelf);
    ASSERT_TRUE(awaitPills(1));
    EXPECT_EQ(pills[0], (PowerPill{QStringLiteral("Merged 3 PDFs"),
                                   QStringLiteral("Merged.pdf · on the shelf"),
                                   QStringLiteral("doc.on.doc")}));
    EXPECT_EQ(pdfPages(lastOnShelf()),
              (QStringList{QStringLiteral("alpha"), QStringLiteral("bravo"),
                           QStringLiteral("charlie"), QStringLiteral("delta")}));

    const QString folder = QFileInfo(lastOnShelf()).path();
    write(at(QStringLiteral("bad.pdf")), "%PDF-1.4 broken");
    ShelfVerbs::mergePDFs({three[0], url(QStringLiteral("bad.pdf")), three[2]}, &shelf);
    ASSERT_TRUE(awaitPills(2));
    EXPECT_EQ(pills[1],
              (PowerPill{QStringLiteral("Merged 3 PDFs"),
                         QStringLiteral("Failed: The file could not be read."), kFailed}));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("Merged.pdf")});
    EXPECT_EQ(shelf.items().size(), 1u);
}

TEST_F(ShelfVerbsTest, WhatsAppSizeCarriesNoMetadata)
{
    const QByteArray source = photoWithLocation(2400, 1200);
    ASSERT_TRUE(jpegMarkers(source).count(0xFE) && jpegMarkers(source).count(0xE1));
    write(at(QStringLiteral("Site.JPG")), source);
    ShelfVerbs::whatsappImage(url(QStringLiteral("Site.JPG")), &shelf);
    ASSERT_TRUE(awaitPills(1));
    EXPECT_EQ(pills[0], (PowerPill{QStringLiteral("WhatsApp-size, no location"),
                                   QStringLiteral("Site (WhatsApp).jpg · on the shelf"),
                                   QStringLiteral("photo")}));
    QFile out(lastOnShelf());
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    const QByteArray bytes = out.readAll();
    const std::set<int> markers = jpegMarkers(bytes);
    EXPECT_EQ(markers.count(0xFE), 0u) << "a comment";
    EXPECT_EQ(markers.count(0xE1), 0u) << "an EXIF block";
    EXPECT_EQ(QImageReader(lastOnShelf()).size(), QSize(1600, 800));

    // never enlarged; an unreadable image fails
    write(at(QStringLiteral("small.jpg")), photoWithLocation(300, 200));
    ShelfVerbs::whatsappImage(url(QStringLiteral("small.jpg")), &shelf);
    ASSERT_TRUE(awaitPills(2));
    EXPECT_EQ(QImageReader(lastOnShelf()).size(), QSize(300, 200));
    write(at(QStringLiteral("fake.jpg")), "no image");
    ShelfVerbs::whatsappImage(url(QStringLiteral("fake.jpg")), &shelf);
    ASSERT_TRUE(awaitPills(3));
    EXPECT_EQ(pills[2].line, QStringLiteral("Failed: The file is not an image that can be read."));
}

TEST_F(ShelfVerbsTest, CopyTextOfPDFs)
{
    Papers::textPDF(at(QStringLiteral("letter.pdf")), {QStringLiteral("   Hello shelf   ")});
    ShelfVerbs::copyText(url(QStringLiteral("letter.pdf")));
    ASSERT_TRUE(awaitPills(1));
    EXPECT_EQ(pills[0], (PowerPill{QStringLiteral("Text copied"), QStringLiteral("11 characters"),
                                   QStringLiteral("text.viewfinder")}));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Hello shelf"));

    ShelfVerbs::copyText(QUrl::fromLocalFile(scanPDF(at(QStringLiteral("scan.pdf")))));
    ASSERT_TRUE(awaitPills(2));
    EXPECT_EQ(pills[1], (PowerPill{QStringLiteral("Copy text"),
                                   QStringLiteral("This PDF has no text layer (a scan)"),
                                   QStringLiteral("text.viewfinder")}));

    // an unknown extension goes the image way
    write(at(QStringLiteral("notes.xyz")), "plain words");
    ShelfVerbs::copyText(url(QStringLiteral("notes.xyz")));
    ASSERT_TRUE(awaitPills(3));
    EXPECT_EQ(pills[2].line, QStringLiteral("The system did not let Ombry read this image"));
    EXPECT_TRUE(shelf.items().empty());
}

TEST_F(ShelfVerbsTest, CopyTextRecognisesAnImage)
{
    textImage(QStringLiteral("OMBRY SHELF 42")).save(at(QStringLiteral("words.png")));
    ShelfVerbs::copyText(url(QStringLiteral("words.png")));
    ASSERT_TRUE(awaitPills(1));
    const QString copied = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(copied.contains(QStringLiteral("SHELF 42"))) << copied.toStdString();
    EXPECT_EQ(pills[0].title, QStringLiteral("Text copied"));
    EXPECT_EQ(pills[0].line, QString::number(copied.size()) + QStringLiteral(" characters"));

    // with English alone installed, the text still comes with a note
    QTemporaryDir data;
    const QString installed = QStringLiteral("/usr/share/tesseract-ocr/5/tessdata/eng.traineddata");
    ASSERT_TRUE(QFile::link(installed, data.path() + QStringLiteral("/eng.traineddata")));
    const ShelfText::Reading reading =
        ShelfText::read(at(QStringLiteral("words.png")), TextRecognition(data.path()));
    EXPECT_TRUE(reading.text && reading.text->contains(QStringLiteral("SHELF")));
    EXPECT_EQ(reading.note, QStringLiteral("Arabic not supported on this computer"));

    QImage blank(400, 200, QImage::Format_RGB32);
    blank.fill(Qt::white);
    blank.save(at(QStringLiteral("blank.png")));
    EXPECT_EQ(ShelfText::read(at(QStringLiteral("blank.png")), TextRecognition(data.path())),
              (ShelfText::Reading{std::nullopt,
                                  QStringLiteral("Arabic not supported on this computer")}));
    EXPECT_EQ(ShelfText::read(at(QStringLiteral("blank.png")), TextRecognition()),
              (ShelfText::Reading{}));
}

TEST(ShelfKinds, ByTheNameAlone)
{
    struct Case
    {
        const char* name;
        bool pdf;
        bool image;
    };
    const Case cases[] = {
        {"Plan.pdf", true, false},     {"SCAN.PDF", true, false}, {"photo.HEIC", false, true},
        {"a.jpeg", false, true},       {"shot.png", false, true}, {"notes.txt", false, false},
        {"mystery.xyz", false, false}, {"README", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = QStringLiteral("/nowhere/") + QString::fromUtf8(c.name);
        EXPECT_EQ(ShelfKinds::isPDF(path), c.pdf);
        EXPECT_EQ(ShelfKinds::isImage(path), c.image);
    }
}

} // namespace
