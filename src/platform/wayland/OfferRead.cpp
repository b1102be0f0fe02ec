#include "platform/wayland/OfferRead.h"

#include "base/Fd.h"
#include "base/Log.h"
#include "platform/ClipboardText.h"

#include <QObject>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <vector>

namespace {

using Offer = Pasteboard::Offer;

// The text formats, the surest of its encoding first; what X programs offer
// through the desktop's bridge keeps its X names.
const QString kUtf8Text = QStringLiteral("text/plain;charset=utf-8");
const QString kLatin1Text = QStringLiteral("STRING");
const QString kUriList = QStringLiteral("text/uri-list");
const QString kTextFormats[] = {
    kUtf8Text,   QStringLiteral("UTF8_STRING"), QStringLiteral("text/plain"),
    kLatin1Text, QStringLiteral("TEXT"),        kUriList,
};
// "secret" with room to spare: a longer value is not the hint
constexpr qsizetype kHintBytes = 64;

QString decoded(const QString& mime, QByteArray data)
{
    if (mime == kUriList)
        return ClipboardText::ofUriList(data);
    if (data.endsWith('\0'))
        data.chop(1);
    if (mime == kLatin1Text)
        return QString::fromLatin1(data);
    return QString::fromUtf8(data);
}

// One read, from the first format asked until `done` runs; a child of the
// context, so that the pipe under way closes when the context goes.
class Reading final : public QObject
{
public:
    struct Part
    {
        QString mime;
        qsizetype cap; // the longest value taken, in bytes
        bool hint;     // the password-manager hint, else the text
    };

    Reading(QObject* context, Offer offer, std::vector<Part> parts, OfferRead::Receive receive,
            std::function<void(const Offer&)> done)
        : QObject(context)
        , m_offer(std::move(offer))
        , m_parts(std::move(parts))
        , m_receive(std::move(receive))
        , m_done(std::move(done))
    {
        m_deadline.setSingleShot(true);
        connect(&m_deadline, &QTimer::timeout, this, &Reading::timedOut);
        m_deadline.start(int(Pasteboard::readTimeout * 1000));
    }

    // Asks for the next part, or answers once every part is in.
    void next()
    {
        if (m_index == m_parts.size()) {
            finish();
            return;
        }
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) {
            Log::line("[clip]", QStringLiteral("no pipe for the clipboard: %1 not read")
                                    .arg(m_parts[m_index].mime));
            ++m_index;
            next();
            return;
        }
        m_pipe = std::make_unique<Fd>(ends[0]);
        // the owner's end blocks as the owner expects; only ours never waits
        ::fcntl(m_pipe->fd, F_SETFL, ::fcntl(m_pipe->fd, F_GETFL) | O_NONBLOCK);
        m_data.clear();
        {
            // closed at once: the end of the value is the owner closing its own copy
            const Fd writeEnd(ends[1]);
            m_receive(m_parts[m_index].mime, writeEnd.fd);
        }
        m_notifier = new QSocketNotifier(m_pipe->fd, QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &Reading::drain);
    }

private:
    enum class Got {
        whole,   // the owner closed its end
        tooLong, // the value passes the part's cap
        broken,  // the pipe failed
    };

    void drain()
    {
        const Part& part = m_parts[m_index];
        char buffer[65536];
        for (;;) {
            // one byte past the cap tells a longer value
            const qsizetype room = part.cap + 1 - m_data.size();
            const ssize_t n =
                ::read(m_pipe->fd, buffer, size_t(std::min<qsizetype>(sizeof buffer, room)));
            if (n > 0) {
                m_data.append(buffer, n);
                if (m_data.size() > part.cap)
                    return took(Got::tooLong);
                continue;
            }
            if (n == 0)
                return took(Got::whole);
            if (errno == EINTR)
                continue;
            if (errno != EAGAIN)
                return took(Got::broken);
            return;
        }
    }

    void took(Got got)
    {
        closePipe();
        const Part& part = m_parts[m_index];
        if (part.hint) {
            if (got == Got::whole && m_data.trimmed() == "secret")
                m_offer.types << Pasteboard::concealedType;
        } else if (got == Got::whole) {
            m_offer.text = decoded(part.mime, m_data);
        } else if (got == Got::tooLong) {
            Log::line("[clip]",
                      QStringLiteral("the clipboard's text is longer than %1 bytes: not read")
                          .arg(Pasteboard::maxTextBytes));
        }
        m_data.clear();
        ++m_index;
        next();
    }

    void timedOut()
    {
        closePipe();
        m_offer = {.outcome = Offer::Outcome::timedOut};
        finish();
    }

    void closePipe()
    {
        // the notifier may be the one emitting
        if (m_notifier) {
            m_notifier->setEnabled(false);
            m_notifier->deleteLater();
        }
        m_pipe.reset();
    }

    // The last step: `done` may take the context, and this with it.
    void finish()
    {
        m_deadline.stop();
        deleteLater();
        const auto done = std::move(m_done);
        done(m_offer);
    }

    Offer m_offer;
    std::vector<Part> m_parts;
    size_t m_index = 0;
    OfferRead::Receive m_receive;
    std::function<void(const Offer&)> m_done;
    std::unique_ptr<Fd> m_pipe;           // the read end of the part under way
    QPointer<QSocketNotifier> m_notifier; // watches m_pipe
    QByteArray m_data;                    // what the part gave so far
    QTimer m_deadline;
};

} // namespace

namespace OfferRead {

void read(const QStringList& mimes, const Receive& receive, QObject* context,
          std::function<void(const Pasteboard::Offer&)> done)
{
    if (!context)
        return;
    Offer offer{.types = mimes};
    if (mimes.contains(Pasteboard::transientFormat))
        offer.types << Pasteboard::transientType;
    std::vector<Reading::Part> parts;
    if (mimes.contains(Pasteboard::kdeHintFormat))
        parts.push_back({.mime = Pasteboard::kdeHintFormat, .cap = kHintBytes, .hint = true});
    const auto text = std::find_if(std::begin(kTextFormats), std::end(kTextFormats),
                                   [&mimes](const QString& f) { return mimes.contains(f); });
    if (text != std::end(kTextFormats))
        parts.push_back({.mime = *text, .cap = Pasteboard::maxTextBytes, .hint = false});
    if (parts.empty()) {
        done(offer);
        return;
    }
    auto* reading =
        new Reading(context, std::move(offer), std::move(parts), receive, std::move(done));
    reading->next();
}

} // namespace OfferRead
