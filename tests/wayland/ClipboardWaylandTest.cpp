// The clipboard history on a Wayland compositor with data control, while a
// native window has the focus: native copies through wl-copy and through
// tests/wayland/WlClipSource.cpp (WL_CLIP_SOURCE), which offers several types,
// and our own copy read back by wl-paste.
#include "../TestPrint.h"
#include "../fakes/FakeIdleTime.h"
#include "../support/ChildApp.h"
#include "../support/ClipboardRig.h"
#include "../support/Until.h"
#include "base/Defaults.h"
#include "history/ClipboardModel.h"
#include "platform/x11/Pasteboard.h"
#include "settings/ModeRules.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

const QString kUtf8 = QStringLiteral("text/plain;charset=utf-8");

// A program of the desktop's, ended when the test is done with it.
class Tool
{
public:
    Tool(const QString& program, const QStringList& args)
    {
        m_process.start(program, args);
        m_process.closeWriteChannel();
    }
    ~Tool()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            m_process.waitForFinished(ChildApp::waitMs);
        }
    }
    Tool(const Tool&) = delete;
    Tool& operator=(const Tool&) = delete;

    // What it printed, once it has ended; the event loop turns meanwhile, so
    // that a clipboard of ours can answer it.
    std::optional<QString> output()
    {
        if (!until([this] { return m_process.state() == QProcess::NotRunning; }, ChildApp::waitMs))
            return std::nullopt;
        return QString::fromUtf8(m_process.readAllStandardOutput());
    }

private:
    QProcess m_process;
};

// What the desktop's clipboard tool reads from the clipboard.
std::optional<QString> paste(const QStringList& args)
{
    Tool paste(QStringLiteral("wl-paste"), QStringList{QStringLiteral("--no-newline")} + args);
    return paste.output();
}

// someone is at the computer
struct FakeIdleHolder
{
    FakeIdleTime idle;
};

struct ClipboardWaylandRig : FakeIdleHolder, ClipboardRig
{
    ClipboardWaylandRig()
        : ClipboardRig(&idle)
    {}
};

TEST(ClipboardWayland, KeepsANativeCopyNamedByNoOneAndNotOneHintedSecret)
{
    ClipboardWaylandRig r;
    ASSERT_TRUE(r.model.polling());

    int before = r.model.lastCount();
    Tool copy(QStringLiteral("wl-copy"),
              {QStringLiteral("--foreground"), QStringLiteral("K07-C2 is free")});
    ASSERT_TRUE(r.looked(before));
    ASSERT_EQ(r.texts(), QStringList{QStringLiteral("K07-C2 is free")});
    // the compositor does not say which program copied
    EXPECT_TRUE(r.model.items().front().app.isEmpty());

    const QString source = qEnvironmentVariable("WL_CLIP_SOURCE");
    struct Copy
    {
        const char* name;
        QString text;
        QString hint;
        bool kept;
    };
    const Copy copies[] = {
        {"hint_secret", QStringLiteral("secret walrus5"), QStringLiteral("secret"), false},
        {"hint_of_another_value", QStringLiteral("walrus5 in the open"), QStringLiteral("public"),
         true},
    };
    for (const Copy& c : copies) {
        SCOPED_TRACE(c.name);
        const QStringList was = r.texts();
        before = r.model.lastCount();
        ChildApp owner(source, {kUtf8, c.text, Pasteboard::kdeHintFormat, c.hint});
        ASSERT_TRUE(owner.said(QStringLiteral("owning")));
        ASSERT_TRUE(r.looked(before));
        EXPECT_EQ(r.texts(), c.kept ? QStringList{c.text} + was : was);
        EXPECT_EQ(r.seen.contains(c.text), c.kept);
    }
}

TEST(ClipboardWayland, OurCopyIsReadByNativeProgramsAndNotTakenBack)
{
    ClipboardWaylandRig r;
    r.model.copy(QStringLiteral("$11.17"));
    EXPECT_EQ(paste({}), QStringLiteral("$11.17"));
    const std::optional<QString> types = paste({QStringLiteral("--list-types")});
    ASSERT_TRUE(types);
    const QStringList listed = types->split(u'\n', Qt::SkipEmptyParts);
    EXPECT_TRUE(listed.contains(kUtf8)) << types->toStdString();
    EXPECT_TRUE(listed.contains(Pasteboard::transientFormat)) << types->toStdString();
    EXPECT_EQ(paste({QStringLiteral("--type"), Pasteboard::kdeHintFormat}),
              QStringLiteral("secret"));

    // our own change is looked at and left out; the next native copy is kept
    r.model.tick();
    EXPECT_EQ(r.model.lastCount(), r.model.ownWrite());
    EXPECT_TRUE(r.model.items().empty());
    const int before = r.model.lastCount();
    Tool copy(QStringLiteral("wl-copy"),
              {QStringLiteral("--foreground"), QStringLiteral("after our own")});
    ASSERT_TRUE(r.looked(before));
    EXPECT_EQ(r.texts(), QStringList{QStringLiteral("after our own")});
    EXPECT_EQ(r.seen, QStringList{QStringLiteral("after our own")});
}

TEST(ClipboardWayland, AReaderThatLeavesEarlyLeavesOurCopyServing)
{
    ClipboardWaylandRig r;
    // longer than a pipe holds, so that the reader is gone while we still write
    const QString text(Pasteboard::maxTextBytes, u'n');
    r.model.copy(text);
    Tool early(QStringLiteral("sh"),
               {QStringLiteral("-c"), QStringLiteral("wl-paste | head -c 7")});
    EXPECT_EQ(early.output(), QStringLiteral("nnnnnnn"));
    const std::optional<QString> whole = paste({});
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->size(), text.size());
}

} // namespace
