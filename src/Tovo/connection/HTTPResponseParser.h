#pragma once

#include "Tovo/connection/HTTPMessage.h"

#include <QByteArray>

#include <variant>

// Reads one answer fed piece by piece. It keeps its place between feeds, so
// an answer of n bytes costs O(n) however it is cut, and every limit is one of
// the answer, never of the cuts. Interim answers (1xx) are passed over. It
// never yields a partial answer: nothing yet, the whole response, or an error.
class HTTPResponseParser
{
public:
    // body bytes: de-chunked, or as announced, or up to the close
    static constexpr qsizetype bodyLimit = 26214400; // 25 MiB
    // header blocks and a body that is not chunked, together
    static constexpr qsizetype bufferLimit = bodyLimit + 65536; // plus one receive
    // a chunk-size line with its extensions; the trailer lines with their CR LFs, together
    static constexpr qsizetype framingLimit = 65536;

    // monostate: the answer is not complete yet
    using Result = std::variant<std::monostate, HTTPResponse, HTTPError>;

    explicit HTTPResponseParser(bool isHead = false);

    // Appends the piece and reads on, as with the stream still open.
    Result feed(const QByteArray& piece);
    // Reads on; eof says the peer has closed the stream.
    Result parse(bool eof);

    // A whole chunked body from its first byte; monostate when it is incomplete.
    static std::variant<std::monostate, QByteArray, HTTPError> dechunk(const QByteArray& bytes);

    // The bytes kept: chunk framing and data once decoded are dropped.
    const QByteArray& buffer() const { return m_buffer; }

private:
    enum class Framing { interim, empty, chunked, length, toClose };

    // The chunked decoder's place in the buffer.
    struct Chunks
    {
        enum class Stage { sizeLine, data, trailer };
        Stage stage = Stage::sizeLine;
        qsizetype pos = 0;      // start of the line or data being read
        qsizetype scan = 0;     // where the next search for CR LF resumes
        qsizetype need = 0;     // data bytes of the current chunk
        qsizetype trailers = 0; // bytes of the trailer lines read
        QByteArray out;
    };
    enum class Step { more, done, failed };

    std::optional<HTTPError> readHeader(qsizetype end);
    Result readBody(bool eof);
    static Step advanceChunks(const QByteArray& bytes, Chunks& chunks, HTTPError* error);
    void dropDecoded();
    Result finish(const QByteArray& body);
    Result fail(const HTTPError& error);

    QByteArray m_buffer;        // the bytes received, less the decoded chunks
    bool m_isHead = false;      // the request was HEAD: no body
    qsizetype m_headStart = 0;  // the header block being read: the first, or one after a 1xx
    qsizetype m_headerScan = 0; // where the next search for the blank line resumes
    qsizetype m_bodyStart = -1; // after CR LF CR LF; -1 until the header block is read
    int m_status = 0;
    QMap<QString, QString> m_headers;
    Framing m_framing = Framing::toClose;
    qsizetype m_length = 0; // Content-Length
    Chunks m_chunks;
    std::optional<Result> m_final; // a response or an error that more bytes cannot change
};
