#include "platform/modules/CoverReaderApi.h"
#include "platform/modules/ModuleEntry.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/flacfile.h>
#include <taglib/flacpicture.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/opusfile.h>
#include <taglib/tfilestream.h>
#include <taglib/vorbisfile.h>
#include <taglib/xiphcomment.h>
#include <unistd.h>

#include <optional>

namespace {

// The pictures of one file, the front cover kept apart from the rest.
class Pick
{
public:
    explicit Pick(qint64 maxBytes)
        : m_max(maxBytes)
    {}
    void offer(const TagLib::ByteVector& data, bool front)
    {
        if (data.isEmpty() || qint64(data.size()) > m_max)
            return;
        if (front && !m_front)
            m_front = QByteArray(data.data(), data.size());
        else if (!m_first)
            m_first = QByteArray(data.data(), data.size());
    }
    QByteArray best() const { return m_front.value_or(m_first.value_or(QByteArray())); }

private:
    qint64 m_max;
    std::optional<QByteArray> m_front;
    std::optional<QByteArray> m_first;
};

void offerAll(Pick& pick, const TagLib::List<TagLib::FLAC::Picture*>& pictures)
{
    for (const TagLib::FLAC::Picture* p : pictures)
        pick.offer(p->data(), p->type() == TagLib::FLAC::Picture::FrontCover);
}

// The format is told by the file's first bytes, never by its name; the
// audio itself is never read.
void read(TagLib::IOStream* stream, Pick& pick)
{
    using namespace TagLib;
    if (FLAC::File::isSupported(stream)) {
        FLAC::File f(stream, ID3v2::FrameFactory::instance(), false);
        offerAll(pick, f.pictureList());
    } else if (Ogg::Vorbis::File::isSupported(stream)) {
        Ogg::Vorbis::File f(stream, false);
        if (f.tag())
            offerAll(pick, f.tag()->pictureList());
    } else if (Ogg::Opus::File::isSupported(stream)) {
        Ogg::Opus::File f(stream, false);
        if (f.tag())
            offerAll(pick, f.tag()->pictureList());
    } else if (MP4::File::isSupported(stream)) {
        MP4::File f(stream, false);
        if (f.tag() && f.tag()->contains("covr"))
            for (const MP4::CoverArt& art : f.tag()->item("covr").toCoverArtList())
                pick.offer(art.data(), true); // MP4 covers have no kind
    } else if (MPEG::File::isSupported(stream)) {
        MPEG::File f(stream, ID3v2::FrameFactory::instance(), false);
        if (!f.hasID3v2Tag())
            return;
        for (const ID3v2::Frame* frame : f.ID3v2Tag()->frameListMap()["APIC"])
            if (const auto* p = dynamic_cast<const ID3v2::AttachedPictureFrame*>(frame))
                pick.offer(p->picture(), p->type() == ID3v2::AttachedPictureFrame::FrontCover);
    }
}

class TagLibCover final : public CoverReaderApi
{
public:
    QByteArray picture(const QString& path, qint64 maxBytes) const override
    {
        // without O_NONBLOCK a FIFO would hold the open until a writer came
        const int fd = ::open(QFile::encodeName(path).constData(),
                              O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0)
            return {};
        // judged on the opened file, so a swap after a check cannot slip past it
        struct stat st = {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            return {};
        }
        TagLib::FileStream stream(fd, true); // owns the descriptor once open
        if (!stream.isOpen()) {
            ::close(fd);
            return {};
        }
        Pick pick(maxBytes);
        read(&stream, pick);
        return pick.best();
    }
};

TagLibCover reader;

} // namespace

OMBRY_MODULE_ENTRY(taglib, CoverReaderApi, reader)
