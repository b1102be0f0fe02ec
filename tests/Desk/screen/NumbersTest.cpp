// The "Numbers" tool's parts that need no screen: the WhatsApp link with and
// without a handler for its scheme, the card and its panel (PNG beside the
// test binary, renders/numbers-card.png), and the text reading of a picture.
#include "Desk/screen/NumberGrab.h"
#include "Desk/screen/NumbersCard.h"
#include "Desk/screen/NumbersWindow.h"
#include "Desk/screen/PhoneRules.h"
#include "TestPrint.h"
#include "support/Render.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The desktop's handler lists in folders of the test's own.
class SchemeFolders
{
public:
    SchemeFolders()
        : m_keep{{"XDG_DATA_DIRS", qgetenv("XDG_DATA_DIRS")},
                 {"XDG_CONFIG_DIRS", qgetenv("XDG_CONFIG_DIRS")},
                 {"XDG_CURRENT_DESKTOP", qgetenv("XDG_CURRENT_DESKTOP")}}
    {
        qunsetenv("XDG_CURRENT_DESKTOP");
        qputenv("XDG_DATA_DIRS", QFile::encodeName(m_dir.filePath(QStringLiteral("data"))));
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(m_dir.filePath(QStringLiteral("config"))));
        QDir().mkpath(m_dir.filePath(QStringLiteral("data/applications")));
        QDir().mkpath(m_dir.filePath(QStringLiteral("config")));
    }
    ~SchemeFolders()
    {
        for (const auto& [name, value] : m_keep)
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
    }

    // A chat application that takes the scheme, and the list naming it.
    void handler()
    {
        write(QStringLiteral("data/applications/chat-test.desktop"),
              "[Desktop Entry]\nType=Application\nName=Chat\nExec=true %u\n"
              "MimeType=x-scheme-handler/whatsapp;\n");
        write(QStringLiteral("data/applications/mimeapps.list"),
              "[Default Applications]\nx-scheme-handler/whatsapp=chat-test.desktop\n");
    }

private:
    void write(const QString& relative, const QByteArray& bytes)
    {
        QFile f(m_dir.filePath(relative));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QTemporaryDir m_dir;
    std::vector<std::pair<const char*, QByteArray>> m_keep;
};

TEST(NumberGrab, WhatsappOpensTheAppOnlyWhenTheDesktopHasAHandler)
{
    struct Case
    {
        const char* name;
        bool handler;
        const char* want;
    };
    const Case cases[] = {
        {"no handler: the web link", false, "https://wa.me/96179000111"},
        {"a handler: the app link", true, "whatsapp://send?phone=96179000111"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SchemeFolders folders;
        if (c.handler)
            folders.handler();
        EXPECT_EQ(NumberGrab::whatsappURL(QStringLiteral("96179000111")).toString(), c.want);
    }
}

QStringList thirteen()
{
    QStringList numbers;
    for (int i = 0; i < 13; ++i)
        numbers << QStringLiteral("9617900%1").arg(1000 + i);
    return numbers;
}

TEST(NumbersWindow, ThirteenNumbersShowTwelveRowsUnderTheTop)
{
    NumbersWindow::show(thirteen());
    QWidget* w = NumbersWindow::window();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(w->windowFlags() & Qt::Tool);
    EXPECT_EQ(w->size(), QSize(360, 44 * 12 + 78));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(w->geometry().top(), screen.top() + 60);
    EXPECT_EQ(w->geometry().left() + 180, screen.left() + screen.width() / 2);
    auto* card = w->findChild<NumbersCard*>();
    ASSERT_TRUE(card);
    EXPECT_EQ(card->numbers(), thirteen().mid(0, 12));
    QStringList rows;
    for (const QLabel* l : card->findChildren<QLabel*>())
        if (l->text().startsWith(u'+'))
            rows << l->text();
    ASSERT_EQ(rows.size(), 12);
    EXPECT_EQ(rows.front(), "+961 79 001 000");
    EXPECT_EQ(rows.back(), "+961 79 001 011");
    EXPECT_TRUE(keepRender(paintAt2(*w, Qt::transparent), QStringLiteral("numbers-card")));

    // a second show reuses the panel, its height following the rows
    NumbersWindow::show({QStringLiteral("33612345678")});
    EXPECT_EQ(NumbersWindow::window(), w);
    EXPECT_EQ(w->height(), 44 + 78);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the old card goes
    auto* fresh = w->findChild<NumbersCard*>();
    ASSERT_TRUE(fresh);
    fresh->closeButton()->click();
    EXPECT_FALSE(w->isVisible());
}

TEST(NumbersCard, ButtonsChatWithAndCopyTheirNumber)
{
    QString chat;
    QString copied;
    NumbersCard card({QStringLiteral("96179000111"), QStringLiteral("33612345678")},
                     {.close = {},
                      .whatsapp = [&](const QString& n) { chat = n; },
                      .copy = [&](const QString& t) { copied = t; }});
    QList<QPushButton*> chats;
    QList<QPushButton*> copies;
    for (QPushButton* b : card.findChildren<QPushButton*>())
        if (b->text() == QLatin1String("WhatsApp"))
            chats << b;
        else if (b != card.closeButton())
            copies << b;
    ASSERT_EQ(chats.size(), 2);
    ASSERT_EQ(copies.size(), 2);
    chats[1]->click();
    EXPECT_EQ(chat, "33612345678");
    copies[0]->click();
    EXPECT_EQ(copied, "+96179000111");
}

// A picture of a message: two numbers among a date and an invoice reference.
QImage message()
{
    QImage image(1100, 360, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    QFont font = p.font();
    font.setPixelSize(34);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QPointF(40, 70), QStringLiteral("Call Nadia on 03 123 456 before 17.10.2026"));
    p.drawText(QPointF(40, 150), QStringLiteral("Invoice 2026-00417"));
    p.drawText(QPointF(40, 230), QStringLiteral("Paris office: +33 6 12 34 56 78"));
    p.end();
    return image;
}

TEST(NumberGrab, ReadsTheNumbersOfAPictureAndNotItsDateOrInvoice)
{
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("message.png"));
    ASSERT_TRUE(message().save(png));
    const std::optional<QStringList> numbers = NumberGrab::read(QImage(png), QStringLiteral("961"));
    ASSERT_TRUE(numbers);
    EXPECT_EQ(*numbers, (QStringList{QStringLiteral("9613123456"), QStringLiteral("33612345678")}));
    EXPECT_FALSE(NumberGrab::read(QImage(), QStringLiteral("961")));
}

TEST(NumberGrab, BlacksOutItsOwnWindowsAtThePictureScale)
{
    QImage picture(400, 200, QImage::Format_RGB32); // a 200 × 100 screen at 2×
    picture.fill(Qt::white);
    const QImage out =
        NumberGrab::blackOut(picture, QRect(100, 50, 200, 100), QRegion(QRect(110, 60, 20, 10)));
    EXPECT_EQ(out.pixelColor(25, 25), QColor(Qt::black));
    EXPECT_EQ(out.pixelColor(59, 39), QColor(Qt::black));
    EXPECT_EQ(out.pixelColor(61, 41), QColor(Qt::white));
    EXPECT_EQ(out.pixelColor(19, 19), QColor(Qt::white));
}

} // namespace
