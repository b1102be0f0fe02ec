#include "../support/ChildApp.h"
#include "../support/ClipboardRig.h"
#include "../support/PointerMove.h"
#include "../support/Until.h"
#include "base/Defaults.h"
#include "history/ClipboardModel.h"
#include "platform/kernel/AppIdentity.h"
#include "platform/x11/Pasteboard.h"
#include "settings/ModeRules.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The clipboard history against another program that owns the real CLIPBOARD
// selection: tests/Tovo/GrabWindow.cpp without a window, found through
// GRAB_WINDOW, and tests/x11/SelectionOwner.cpp, which answers only when
// told, through SELECTION_OWNER.
namespace {

class Owner : public ChildApp
{
public:
    explicit Owner(const QString& program)
        : ChildApp(program, {QStringLiteral("--primary"), QStringLiteral("mouse selection")})
    {}

    // Runs a command, again too, and waits for its answer.
    bool run(const QString& command)
    {
        const QString done = QStringLiteral("done ") + command + u'\n';
        const qsizetype before = output().count(done);
        send(command);
        return QTest::qWaitFor([&] { return output().count(done) > before; }, waitMs);
    }
    // The last line of the app that begins with `key` and a blank, decoded.
    QString value(const QString& key)
    {
        const QStringList lines = output().split(u'\n');
        for (auto it = lines.rbegin(); it != lines.rend(); ++it)
            if (it->startsWith(key + u' '))
                return QString::fromUtf8(
                    QByteArray::fromPercentEncoding(it->mid(key.size() + 1).toUtf8()));
        return {};
    }
};

TEST(ClipboardX11, KeepsAProgramsCopyAndSkipsWhatIsPrivate)
{
    ClipboardRig r;
    ASSERT_TRUE(r.model.polling());
    const QString program = qEnvironmentVariable("GRAB_WINDOW");
    Owner owner(program);
    ASSERT_TRUE(owner.said(QStringLiteral("owning")));

    movePointer(); // Xvfb counts idle time from its start
    int before = r.model.lastCount();
    ASSERT_TRUE(owner.run(QStringLiteral("clipboard K07-C2 is free")));
    ASSERT_TRUE(r.looked(before));
    ASSERT_EQ(r.model.items().size(), 1u);
    EXPECT_EQ(r.model.items().front().text, QStringLiteral("K07-C2 is free"));
    // named by its executable unless the session gave it an application of its own
    if (AppIdentity::ofProcess(owner.pid()).app.isEmpty())
        EXPECT_EQ(r.model.items().front().app, QStringLiteral("grab_window"));
    else
        EXPECT_FALSE(r.model.items().front().app.isEmpty());

    movePointer();
    before = r.model.lastCount();
    ASSERT_TRUE(owner.run(QStringLiteral("secret walrus5")));
    ASSERT_TRUE(r.looked(before));
    EXPECT_EQ(r.model.items().size(), 1u);
    EXPECT_EQ(r.seen, QStringList{QStringLiteral("K07-C2 is free")});

    // a copy of the program under a password manager's name, not a link to it
    QTemporaryDir dir;
    const QString manager = QDir(dir.path()).filePath(QStringLiteral("keepassxc"));
    ASSERT_TRUE(QFile::copy(program, manager));
    ASSERT_TRUE(QFile::setPermissions(manager, QFile::ReadOwner | QFile::ExeOwner));
    Owner keepass(manager);
    ASSERT_TRUE(keepass.said(QStringLiteral("owning")));
    movePointer();
    before = r.model.lastCount();
    ASSERT_TRUE(keepass.run(QStringLiteral("clipboard hunter2")));
    ASSERT_TRUE(r.looked(before));
    EXPECT_EQ(r.model.items().size(), 1u);
    EXPECT_EQ(r.seen.size(), 1);
}

TEST(ClipboardX11, CopyIsReadByOthersAndNotTakenBack)
{
    ClipboardRig r;
    Owner reader(qEnvironmentVariable("GRAB_WINDOW"));
    ASSERT_TRUE(reader.said(QStringLiteral("owning")));
    movePointer();
    r.model.copy(QStringLiteral("$11.17"));
    ASSERT_TRUE(reader.run(QStringLiteral("read-clipboard")));
    EXPECT_EQ(reader.value(QStringLiteral("text")), QStringLiteral("$11.17"));
    const QStringList formats = reader.value(QStringLiteral("formats")).split(u',');
    EXPECT_TRUE(formats.contains(QStringLiteral("text/plain")));
    EXPECT_TRUE(formats.contains(QStringLiteral("application/x-ombry-transient")));
    EXPECT_TRUE(formats.contains(QStringLiteral("x-kde-passwordManagerHint")));
    EXPECT_EQ(reader.value(QStringLiteral("hint")), QStringLiteral("secret"));
    r.model.tick();
    EXPECT_TRUE(r.model.items().empty());
    EXPECT_TRUE(r.seen.isEmpty());
}

// One read of the clipboard once it has changed since `before`, and whether
// the event loop served a call while the read was under way.
struct BoardRead
{
    std::optional<Pasteboard::Offer> offer;
    bool servedMeanwhile = false;
};

BoardRead readAfter(Pasteboard& board, int before)
{
    BoardRead r;
    if (!until([&] { return board.changeCount() > before; }, ChildApp::waitMs))
        return r;
    QObject context;
    // queued before the read: it runs ahead of whatever answer the read brings
    QMetaObject::invokeMethod(
        &context, [&r] { r.servedMeanwhile = !r.offer; }, Qt::QueuedConnection);
    board.read(&context, [&r](const Pasteboard::Offer& o) { r.offer = o; });
    until([&r] { return r.offer.has_value(); }, ChildApp::waitMs);
    return r;
}

TEST(ClipboardX11, AnOwnerThatNeverAnswersLeavesTheInterfaceAnswering)
{
    using Outcome = Pasteboard::Offer::Outcome;
    const auto board = Pasteboard::createSystem();
    int before = board->changeCount();
    Owner silent(qEnvironmentVariable("SELECTION_OWNER"));
    ASSERT_TRUE(silent.said(QStringLiteral("owning")));
    const auto asked = [&silent] {
        return silent.run(QStringLiteral("asked")) ? silent.value(QStringLiteral("asked"))
                                                   : QString();
    };

    BoardRead r = readAfter(*board, before);
    ASSERT_TRUE(r.offer);
    EXPECT_TRUE(r.servedMeanwhile);
    EXPECT_EQ(r.offer->outcome, Outcome::timedOut);
    EXPECT_FALSE(r.offer->text);
    EXPECT_EQ(asked(), QStringLiteral("1"));

    // taking the clipboard again with the same window: not asked again
    before = board->changeCount();
    ASSERT_TRUE(silent.run(QStringLiteral("take")));
    r = readAfter(*board, before);
    ASSERT_TRUE(r.offer);
    EXPECT_EQ(r.offer->outcome, Outcome::skipped);
    EXPECT_EQ(asked(), QStringLiteral("1"));

    // another program's copies are read; one longer than a history keeps is not
    Owner copier(qEnvironmentVariable("GRAB_WINDOW"));
    ASSERT_TRUE(copier.said(QStringLiteral("owning")));
    struct Copy
    {
        const char* name;
        QString text;
        std::optional<QString> read;
    };
    const Copy copies[] = {
        {"short", QStringLiteral("K07-C2 is free"), QStringLiteral("K07-C2 is free")},
        {"too_long", QString(Pasteboard::maxTextBytes + 1, u'q'), std::nullopt},
    };
    for (const Copy& c : copies) {
        SCOPED_TRACE(c.name);
        before = board->changeCount();
        ASSERT_TRUE(copier.run(QStringLiteral("clipboard ") + c.text));
        r = readAfter(*board, before);
        ASSERT_TRUE(r.offer);
        EXPECT_EQ(r.offer->outcome, Outcome::read);
        EXPECT_TRUE(r.offer->types.contains(QStringLiteral("text/plain")));
        EXPECT_EQ(r.offer->text, c.read);
        ASSERT_TRUE(r.offer->owner);
        EXPECT_FALSE(r.offer->owner->name.isEmpty());
    }

    // once another program owned the clipboard, the silent one is asked again:
    // now it answers, with texts in pieces, one longer than a history keeps cut short
    const int pieces[] = {400'000, Pasteboard::maxTextBytes, Pasteboard::maxTextBytes + 1};
    for (const int letters : pieces) {
        SCOPED_TRACE(letters);
        before = board->changeCount();
        ASSERT_TRUE(silent.run(QStringLiteral("pieces %1 65536").arg(letters)));
        r = readAfter(*board, before);
        ASSERT_TRUE(r.offer);
        EXPECT_EQ(r.offer->outcome, Outcome::read);
        if (letters <= Pasteboard::maxTextBytes)
            EXPECT_EQ(r.offer->text, QString(letters, u'p'));
        else
            EXPECT_FALSE(r.offer->text);
    }
}

} // namespace
