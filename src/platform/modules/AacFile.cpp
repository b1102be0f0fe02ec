#include "platform/modules/AacFile.h"

#include "platform/modules/AacEncoderApi.h"
#include "platform/modules/ModuleLoader.h"

#include <unistd.h>

struct AacFile::Private
{
    std::unique_ptr<AacEncoderApi::Writer> writer;
};

std::unique_ptr<AacFile> AacFile::create(int fd, const Format& format)
{
    AacEncoderApi* encoder = loadModule<AacEncoderApi>("av");
    if (!encoder) {
        ::close(fd);
        return nullptr;
    }
    auto d = std::make_unique<Private>();
    d->writer = encoder->create(fd, format.rate, format.bitRate);
    if (!d->writer)
        return nullptr;
    return std::unique_ptr<AacFile>(new AacFile(std::move(d)));
}

AacFile::AacFile(std::unique_ptr<Private> p)
    : d(std::move(p))
{}

AacFile::~AacFile() = default;

bool AacFile::write(const float* samples, std::size_t count)
{
    return d->writer->write(samples, count);
}

bool AacFile::finish()
{
    return d->writer->finish();
}
