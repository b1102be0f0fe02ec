// A clipboard offer read through pipes, against an owner of the test's own
// on threads: a cap, a deadline and the password-manager hint.
#include "platform/wayland/OfferRead.h"

#include "TestPrint.h"
#include "base/Fd.h"
#include "support/Until.h"

#include <QObject>

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <map>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace {

using Offer = Pasteboard::Offer;
using Outcome = Pasteboard::Offer::Outcome;

const QString kUtf8 = QStringLiteral("text/plain;charset=utf-8");
const QString kLatin1 = QStringLiteral("STRING");

// A write to a pipe whose reader went away fails with EPIPE instead of
// ending the test with SIGPIPE.
bool writeQuietly(int fd, const QByteArray& bytes)
{
    sigset_t pipeSignal;
    sigset_t old;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &old);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        done += n;
    }
    if (done < bytes.size() && errno == EPIPE) {
        const timespec now{};
        sigtimedwait(&pipeSignal, nullptr, &now);
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return done == bytes.size();
}

// The owner's side of the pipes: each format's value written on a thread of
// its own, then its end closed; an endless value written until the reader
// goes; a silent format's end held open and never written.
class PipeOwner
{
public:
    struct Value
    {
        QByteArray bytes;
        bool endless = false;
        bool silent = false;
    };

    explicit PipeOwner(std::map<QString, Value> values)
        : m_values(std::move(values))
    {}
    ~PipeOwner()
    {
        for (std::thread& t : m_writers)
            t.join();
    }

    OfferRead::Receive receive()
    {
        return [this](const QString& mime, int fd) {
            asked << mime;
            const auto it = m_values.find(mime);
            if (it == m_values.end())
                return;
            const Value value = it->second;
            const int end = ::dup(fd); // the reader closes its own copy
            if (value.silent) {
                m_held.push_back(std::make_unique<Fd>(end));
                return;
            }
            ++m_writing;
            m_writers.emplace_back([this, end, value] {
                const Fd own(end);
                while (writeQuietly(own.fd, value.bytes) && value.endless) {
                }
                --m_writing;
            });
        };
    }

    // Whether every writer has ended, endless ones included.
    bool writersDone() const { return m_writing == 0; }
    // Whether the reader closed every pipe whose end is held: a write then fails.
    bool heldClosed() const
    {
        for (const auto& end : m_held)
            if (writeQuietly(end->fd, "x"))
                return false;
        return true;
    }

    QStringList asked; // the formats asked for, in order

private:
    std::map<QString, Value> m_values;
    std::vector<std::unique_ptr<Fd>> m_held;
    std::vector<std::thread> m_writers;
    std::atomic<int> m_writing = 0;
};

// A text as a failure shows it: its start and its length.
std::string brief(const std::optional<QString>& text)
{
    if (!text)
        return "none";
    return QStringLiteral("\"%1\" (%2 characters)")
        .arg(text->left(24))
        .arg(text->size())
        .toStdString();
}

std::optional<Offer> readAll(const QStringList& mimes, PipeOwner& owner)
{
    QObject context;
    std::optional<Offer> offer;
    OfferRead::read(mimes, owner.receive(), &context, [&offer](const Offer& o) { offer = o; });
    until([&offer] { return offer.has_value(); });
    return offer;
}

struct OfferCase
{
    const char* name;
    QStringList mimes;
    std::map<QString, PipeOwner::Value> values;
    std::optional<QString> text;
    bool concealed = false;
    bool transient = false;
};

// clang-format off
const OfferCase kOfferCases[] = {
    {.name = "hint_secret_is_concealed",
     .mimes = {kUtf8, Pasteboard::kdeHintFormat},
     .values = {{kUtf8, {"hunter2"}}, {Pasteboard::kdeHintFormat, {"secret\n"}}},
     .text = QStringLiteral("hunter2"), .concealed = true},
    {.name = "hint_of_another_value_is_not",
     .mimes = {kUtf8, Pasteboard::kdeHintFormat},
     .values = {{kUtf8, {"K07-C2 is free"}}, {Pasteboard::kdeHintFormat, {"public"}}},
     .text = QStringLiteral("K07-C2 is free")},
    {.name = "our_own_marker_is_transient",
     .mimes = {kUtf8, Pasteboard::transientFormat},
     .values = {{kUtf8, {"$11.17"}}},
     .text = QStringLiteral("$11.17"), .transient = true},
    {.name = "utf8_is_read_before_latin1",
     .mimes = {kLatin1, kUtf8},
     .values = {{kLatin1, {"caf\xe9 wrong"}}, {kUtf8, {"caf\xc3\xa9"}}},
     .text = QStringLiteral("caf\u00e9")},
    {.name = "latin1_alone_is_decoded_as_latin1",
     .mimes = {QStringLiteral("image/png"), kLatin1},
     .values = {{kLatin1, {"caf\xe9"}}},
     .text = QStringLiteral("caf\u00e9")},
    {.name = "a_text_at_the_cap_is_whole",
     .mimes = {kUtf8},
     .values = {{kUtf8, {QByteArray(Pasteboard::maxTextBytes, 'a')}}},
     .text = QString(Pasteboard::maxTextBytes, u'a')},
    {.name = "an_endless_text_stops_at_the_cap",
     .mimes = {kUtf8},
     .values = {{kUtf8, {QByteArray(65536, 'b'), true}}},
     .text = std::nullopt},
    {.name = "no_text_format_asks_for_nothing",
     .mimes = {QStringLiteral("image/png")},
     .values = {},
     .text = std::nullopt},
};
// clang-format on

TEST(OfferRead, ReadsTheTextWithinTheCapAndReportsTheMarkers)
{
    for (const OfferCase& c : kOfferCases) {
        SCOPED_TRACE(c.name);
        PipeOwner owner(c.values);
        const std::optional<Offer> offer = readAll(c.mimes, owner);
        ASSERT_TRUE(offer);
        EXPECT_EQ(offer->outcome, Outcome::read);
        EXPECT_TRUE(offer->text == c.text) << brief(offer->text);
        for (const QString& mime : c.mimes)
            EXPECT_TRUE(offer->types.contains(mime)) << mime.toStdString();
        EXPECT_EQ(offer->types.contains(Pasteboard::concealedType), c.concealed);
        EXPECT_EQ(offer->types.contains(Pasteboard::transientType), c.transient);
        // an endless owner ends only once the reader closed the pipe
        EXPECT_TRUE(until([&owner] { return owner.writersDone(); }));
        EXPECT_EQ(owner.asked.isEmpty(), c.values.empty());
    }
}

TEST(OfferRead, AnOwnerThatNeverWritesHitsTheDeadlineAndThePipeCloses)
{
    PipeOwner owner({{Pasteboard::kdeHintFormat, {"secret"}}, {kUtf8, {{}, false, true}}});
    const std::optional<Offer> offer = readAll({kUtf8, Pasteboard::kdeHintFormat}, owner);
    ASSERT_TRUE(offer);
    EXPECT_EQ(offer->outcome, Outcome::timedOut);
    EXPECT_FALSE(offer->text);
    EXPECT_TRUE(offer->types.isEmpty());
    EXPECT_EQ(owner.asked, QStringList({Pasteboard::kdeHintFormat, kUtf8}));
    EXPECT_TRUE(owner.heldClosed());
}

TEST(OfferRead, AContextGoneClosesThePipeUnderWay)
{
    PipeOwner owner({{kUtf8, {{}, false, true}}});
    bool answered = false;
    {
        QObject context;
        OfferRead::read({kUtf8}, owner.receive(), &context,
                        [&answered](const Offer&) { answered = true; });
        ASSERT_EQ(owner.asked, QStringList{kUtf8});
        EXPECT_FALSE(owner.heldClosed());
    }
    EXPECT_TRUE(owner.heldClosed());
    EXPECT_FALSE(answered);
}

} // namespace
