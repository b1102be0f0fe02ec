#include "shelf/ShelfSendSheet.h"

#include "base/Defaults.h"
#include "privacy/VeilCenter.h"
#include "privacy/VeilReason.h"
#include "privacy/views/VeilGate.h"
#include "shelf/ShelfSendModel.h"
#include "ui/Inks.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Phase = ShelfSendModel::Phase;
using Mode = ShelfSendModel::Mode;

struct SheetRig
{
    std::unique_ptr<Defaults> settings = Defaults::inMemory();
    VeilCenter veil{*settings};
    ShelfSendModel model;
    int sends = 0;
    int beeps = 0;
    QList<QUrl> opened;
    std::unique_ptr<ShelfSendSheet> sheet;

    SheetRig()
    {
        model.setUrl(QUrl::fromLocalFile(QStringLiteral("/tmp/Lease.pdf")));
        model.setName(QStringLiteral("Lease.pdf"));
        ShelfSendSheet::Services services;
        services.veil = &veil;
        services.webURL = [](const QString& path) -> std::optional<QUrl> {
            if (path.isEmpty())
                return std::nullopt;
            return QUrl(QStringLiteral("http://tovo.test") + path);
        };
        services.open = [this](const QUrl& url) { opened.append(url); };
        services.beep = [this] { ++beeps; };
        sheet = std::make_unique<ShelfSendSheet>(
            model, [this] { ++sends; }, services);
        sheet->show();
    }
    template <class T> T* find(const char* name) const
    {
        return sheet->findChild<T*>(QString::fromLatin1(name));
    }
    QStringList items(const char* combo) const
    {
        QStringList out;
        if (auto* box = find<QComboBox>(combo))
            for (int i = 0; i < box->count(); ++i)
                out.append(box->itemText(i));
        return out;
    }
    bool shows(const QString& text) const
    {
        for (const QLabel* label : sheet->findChildren<QLabel*>())
            if (label->isVisibleTo(sheet.get()) && label->text() == text)
                return true;
        return false;
    }
    // The sheet at scale 2, saved beside the test binary.
    QImage snapshot(const char* name) const
    {
        sheet->adjustSize();
        EXPECT_EQ(sheet->width(), ShelfSendSheet::sheetWidth);
        QImage image(sheet->size() * 2, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        image.fill(Qt::white);
        sheet->render(&image);
        const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/renders");
        QDir().mkpath(dir);
        image.save(dir + QStringLiteral("/shelf-send-") + QLatin1String(name) +
                   QStringLiteral(".png"));
        return image;
    }
};

TEST(ShelfSendSheet, TheFormOfAFileAndOfAContract)
{
    SheetRig r;
    EXPECT_EQ(r.items("kind"),
              (QStringList{"Contract", "Receipt", "Cost", "Plan", "Permit", "Id", "Other"}));
    EXPECT_EQ(r.find<QComboBox>("kind")->currentText(), QStringLiteral("Other"));
    EXPECT_EQ(r.items("project"), QStringList{"No project"});
    ASSERT_TRUE(r.find<QLineEdit>("note"));
    EXPECT_EQ(r.find<QLineEdit>("note")->placeholderText(), QStringLiteral("Note (optional)"));
    EXPECT_EQ(r.find<QPushButton>("send")->text(), QStringLiteral("File into Tovo"));
    EXPECT_FALSE(r.snapshot("editing-file").isNull());

    // the fields write into the model; Return sends
    QTest::keyClicks(r.find<QLineEdit>("name"), QStringLiteral(" v2"));
    EXPECT_EQ(r.model.name(), QStringLiteral("Lease.pdf v2"));
    QTest::keyClick(r.find<QLineEdit>("name"), Qt::Key_Return);
    EXPECT_EQ(r.sends, 1);

    r.model.setProjects(
        {{QStringLiteral("p1"), QStringLiteral("Tower")}, {QStringLiteral("p2"), std::nullopt}});
    EXPECT_EQ(r.items("project"), (QStringList{"No project", "Tower", "—"}));
    r.find<QComboBox>("project")->setCurrentIndex(2);
    emit r.find<QComboBox>("project")->activated(2);
    EXPECT_EQ(r.model.projectId(), QStringLiteral("p2"));

    r.model.setMode(Mode::contract);
    EXPECT_EQ(r.find<QComboBox>("kind"), nullptr);
    EXPECT_EQ(r.find<QLineEdit>("note"), nullptr);
    EXPECT_TRUE(r.shows(QStringLiteral("Tovo's assistant reads it and says what it found. Nothing "
                                       "is written until you enter it in Tovo yourself.")));
    EXPECT_EQ(r.find<QPushButton>("send")->text(), QStringLiteral("Give to Tovo"));
    EXPECT_EQ(r.find<QComboBox>("project")->currentText(), QStringLiteral("—"));
    EXPECT_FALSE(r.snapshot("editing-contract").isNull());
}

TEST(ShelfSendSheet, AFailureComesBackInTheFormInTerracotta)
{
    SheetRig r;
    r.model.setName(QStringLiteral("typed"));
    r.model.setPhase(Phase::failed(QStringLiteral("Server not updated yet")));
    QLabel* failure = r.find<QLabel>("failure");
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->text(), QStringLiteral("Server not updated yet"));
    EXPECT_TRUE(failure->styleSheet().contains(TovoInk::terracotta().name()));
    EXPECT_EQ(r.find<QLineEdit>("name")->text(), QStringLiteral("typed"));
    EXPECT_FALSE(r.snapshot("failed").isNull());
}

TEST(ShelfSendSheet, BusyAndDonePhases)
{
    SheetRig r;
    r.model.setPhase(Phase::sending());
    EXPECT_TRUE(r.shows(QStringLiteral("Sending…")));
    EXPECT_EQ(r.find<QPushButton>("send"), nullptr);
    r.snapshot("sending");
    r.model.setPhase(Phase::reading(QStringLiteral("Queued · 2nd")));
    EXPECT_TRUE(r.shows(QStringLiteral("Queued · 2nd")));
    EXPECT_TRUE(r.shows(QStringLiteral("You can close this window: Tovo keeps reading.")));
    r.snapshot("reading");
    r.model.setPhase(Phase::done(QStringLiteral("Filed · Documents")));
    EXPECT_TRUE(r.shows(QStringLiteral("Filed · Documents")));
    EXPECT_FALSE(r.snapshot("done").isNull());
}

TEST(ShelfSendSheet, TheReadingUnderTheVeil)
{
    SheetRig r;
    r.model.setLecture(QStringLiteral("Rent 900 a month, two years, no break clause."));
    r.model.setLink(QStringLiteral("/ai/7"));
    r.model.setPhase(Phase::read());
    auto* gate = r.sheet->findChild<VeilGate*>();
    ASSERT_TRUE(gate);
    EXPECT_FALSE(gate->showsNotice());
    ASSERT_TRUE(r.find<QLabel>("lecture"));
    EXPECT_TRUE(r.find<QLabel>("lecture")->textInteractionFlags() & Qt::TextSelectableByMouse);
    const QImage open = r.snapshot("read");
    QTest::keyClick(r.sheet.get(), Qt::Key_Return);
    EXPECT_EQ(r.opened, QList<QUrl>{QUrl(QStringLiteral("http://tovo.test/ai/7"))});

    // the hand veil hides the reading, but the link still opens
    r.veil.setManual(true);
    EXPECT_TRUE(gate->showsNotice());
    r.find<QPushButton>("enter")->click();
    EXPECT_EQ(r.opened.size(), 2);
    EXPECT_EQ(r.beeps, 0);

    // while the screen may be seen, the button only beeps
    r.veil.sensorsReported({VeilReason::mirroring()});
    ASSERT_TRUE(r.veil.sharing());
    r.find<QPushButton>("enter")->click();
    EXPECT_EQ(r.opened.size(), 2);
    EXPECT_EQ(r.beeps, 1);
    EXPECT_NE(r.snapshot("read-veiled"), open);
}

TEST(ShelfSendSheet, AReadingWithoutTextOrLink)
{
    SheetRig r;
    r.model.setPhase(Phase::read());
    EXPECT_EQ(r.find<QLabel>("lecture")->text(), QStringLiteral("—"));
    EXPECT_EQ(r.find<QPushButton>("enter"), nullptr);
    r.sheet->enter();
    EXPECT_EQ(r.beeps, 1);
    EXPECT_TRUE(r.opened.isEmpty());
}

} // namespace
