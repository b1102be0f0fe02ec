#pragma once

#include <QByteArray>
#include <QString>

// The tag reader behind platform/modules/EmbeddedCover: no state, any thread.
struct CoverReaderApi
{
    static constexpr int version = 1;

    // The encoded bytes of the front cover, else of the first picture, skipping
    // pictures past `maxBytes`; empty for anything else.
    virtual QByteArray picture(const QString& path, qint64 maxBytes) const = 0;
    virtual ~CoverReaderApi() = default;
};
