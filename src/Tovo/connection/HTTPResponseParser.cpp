#include "Tovo/connection/HTTPResponseParser.h"

#include <QStringDecoder>

#include <limits>

namespace {

const QByteArray kCrlf = QByteArrayLiteral("\r\n");
const QByteArray kBlankLine = QByteArrayLiteral("\r\n\r\n");

QString trimBlanks(const QString& text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (from < to && blank(text.at(from)))
        ++from;
    while (to > from && blank(text.at(to - 1)))
        --to;
    return text.mid(from, to - from);
}

QByteArray trimBlanks(const QByteArray& text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (from < to && blank(text.at(from)))
        ++from;
    while (to > from && blank(text.at(to - 1)))
        --to;
    return text.mid(from, to - from);
}

// Digits in the given base only; nothing on overflow.
std::optional<qint64> readNumber(QByteArrayView text, int base)
{
    if (text.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (const char c : text) {
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            return std::nullopt;
        if (value > (std::numeric_limits<qint64>::max() - digit) / base)
            return std::nullopt;
        value = value * base + digit;
    }
    return value;
}

// The size of a chunk-size line; a line "5;x=y" carries an extension after ";".
std::optional<qint64> chunkSize(const QByteArray& line)
{
    for (const char c : line) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return std::nullopt;
    }
    // the first part that is not empty, as a split at ";" dropping empty parts gives
    for (const QByteArray& part : line.split(';')) {
        if (!part.isEmpty())
            return readNumber(trimBlanks(part), 16);
    }
    return std::nullopt;
}

} // namespace

HTTPResponseParser::HTTPResponseParser(bool isHead)
    : m_isHead(isHead)
{}

HTTPResponseParser::Result HTTPResponseParser::feed(const QByteArray& piece)
{
    if (m_final)
        return *m_final;
    m_buffer += piece;
    return parse(false);
}

HTTPResponseParser::Result HTTPResponseParser::parse(bool eof)
{
    if (m_final)
        return *m_final;
    while (m_bodyStart < 0) {
        const qsizetype end = m_buffer.indexOf(kBlankLine, m_headerScan);
        // every header block, the interim ones too, ends within the cap
        if ((end < 0 && m_buffer.size() > bufferLimit) || end + kBlankLine.size() > bufferLimit)
            return fail(HTTPError::tooLarge());
        if (end < 0) {
            // the blank line may straddle this piece and the next
            m_headerScan = std::max(m_headStart, m_buffer.size() - 3);
            if (eof)
                return HTTPError::malformed(QStringLiteral("no header block"));
            return {};
        }
        if (const auto error = readHeader(end))
            return fail(*error);
        m_headStart = m_headerScan = end + kBlankLine.size();
        if (m_framing == Framing::interim)
            continue; // the answer proper follows
        m_bodyStart = m_headStart;
        m_chunks.pos = m_chunks.scan = m_bodyStart;
    }
    return readBody(eof);
}

std::optional<HTTPError> HTTPResponseParser::readHeader(qsizetype end)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString block =
        decoder.decode(QByteArrayView(m_buffer.constData() + m_headStart, end - m_headStart));
    if (decoder.hasError())
        return HTTPError::malformed(QStringLiteral("header block is not UTF-8"));

    const QStringList lines = block.split(QStringLiteral("\r\n"));
    const QStringList parts = lines.first().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const auto status = parts.size() >= 2 ? readNumber(parts.at(1).toLatin1(), 10) : std::nullopt;
    if (!status || !parts.at(0).startsWith(QLatin1String("HTTP/1.")) ||
        *status > std::numeric_limits<int>::max())
        return HTTPError::malformed(QStringLiteral("bad status line"));
    m_status = static_cast<int>(*status);

    m_headers.clear();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines.at(i).indexOf(QLatin1Char(':'));
        if (colon < 0)
            continue;
        m_headers.insert(trimBlanks(lines.at(i).left(colon)).toLower(),
                         trimBlanks(lines.at(i).mid(colon + 1)));
    }

    // no request here asks for an upgrade: what follows would not be HTTP
    if (m_status == 101)
        return HTTPError::malformed(QStringLiteral("101 Switching Protocols was never asked for"));
    if (m_status >= 100 && m_status <= 199) {
        m_framing = Framing::interim;
    } else if (m_isHead || m_status == 204 || m_status == 304) {
        m_framing = Framing::empty;
    } else if (m_headers.value(QStringLiteral("transfer-encoding"))
                   .toLower()
                   .contains(QLatin1String("chunked"))) {
        m_framing = Framing::chunked;
    } else if (m_headers.contains(QStringLiteral("content-length"))) {
        const auto length =
            readNumber(m_headers.value(QStringLiteral("content-length")).toLatin1(), 10);
        if (!length)
            return HTTPError::malformed(QStringLiteral("bad Content-Length"));
        if (*length > bodyLimit || end + kBlankLine.size() + *length > bufferLimit)
            return HTTPError::tooLarge();
        m_framing = Framing::length;
        m_length = static_cast<qsizetype>(*length);
    } else {
        m_framing = Framing::toClose;
    }
    return std::nullopt;
}

HTTPResponseParser::Result HTTPResponseParser::readBody(bool eof)
{
    switch (m_framing) {
    case Framing::interim:
    case Framing::empty:
        return finish({});
    case Framing::chunked: {
        HTTPError error;
        switch (advanceChunks(m_buffer, m_chunks, &error)) {
        case Step::done:
            return finish(m_chunks.out);
        case Step::failed:
            return fail(error);
        case Step::more:
            break;
        }
        dropDecoded();
        if (eof)
            return HTTPError::malformed(QStringLiteral("chunked body cut short"));
        return {};
    }
    case Framing::length:
        if (m_buffer.size() - m_bodyStart >= m_length)
            return finish(m_buffer.mid(m_bodyStart, m_length));
        if (eof)
            return HTTPError::malformed(QStringLiteral("body shorter than Content-Length"));
        return {};
    case Framing::toClose:
        if (m_buffer.size() > bufferLimit)
            return fail(HTTPError::tooLarge());
        if (eof)
            return finish(m_buffer.mid(m_bodyStart));
        return {};
    }
    return {};
}

HTTPResponseParser::Step HTTPResponseParser::advanceChunks(const QByteArray& bytes, Chunks& c,
                                                           HTTPError* error)
{
    for (;;) {
        switch (c.stage) {
        case Chunks::Stage::sizeLine: {
            const qsizetype end = bytes.indexOf(kCrlf, c.scan);
            // past the limit however it is cut: the last byte may be the CR
            if (end < 0 ? bytes.size() - c.pos > framingLimit + 1 : end - c.pos > framingLimit) {
                *error = HTTPError::tooLarge();
                return Step::failed;
            }
            if (end < 0) {
                c.scan = std::max(c.pos, bytes.size() - 1);
                return Step::more;
            }
            const auto size = chunkSize(bytes.mid(c.pos, end - c.pos));
            if (!size) {
                *error = HTTPError::malformed(QStringLiteral("chunk size"));
                return Step::failed;
            }
            c.pos = c.scan = end + kCrlf.size();
            if (*size == 0) {
                c.stage = Chunks::Stage::trailer;
                break;
            }
            if (*size > bodyLimit - c.out.size()) {
                *error = HTTPError::tooLarge();
                return Step::failed;
            }
            c.need = static_cast<qsizetype>(*size);
            c.stage = Chunks::Stage::data;
            break;
        }
        case Chunks::Stage::data:
            if (bytes.size() - c.pos < c.need + 2)
                return Step::more;
            c.out.append(bytes.constData() + c.pos, c.need);
            if (bytes.at(c.pos + c.need) != '\r' || bytes.at(c.pos + c.need + 1) != '\n') {
                *error = HTTPError::malformed(QStringLiteral("chunk not terminated"));
                return Step::failed;
            }
            c.pos = c.scan = c.pos + c.need + 2;
            c.stage = Chunks::Stage::sizeLine;
            break;
        case Chunks::Stage::trailer: {
            const qsizetype end = bytes.indexOf(kCrlf, c.scan);
            if (c.trailers + (end < 0 ? bytes.size() - c.pos - 1 : end - c.pos) > framingLimit) {
                *error = HTTPError::tooLarge();
                return Step::failed;
            }
            if (end < 0) {
                c.scan = std::max(c.pos, bytes.size() - 1);
                return Step::more;
            }
            if (end == c.pos)
                return Step::done; // the empty line after the trailers
            c.trailers += end + kCrlf.size() - c.pos;
            c.pos = c.scan = end + kCrlf.size();
            break;
        }
        }
    }
}

std::variant<std::monostate, QByteArray, HTTPError>
HTTPResponseParser::dechunk(const QByteArray& bytes)
{
    Chunks chunks;
    HTTPError error;
    switch (advanceChunks(bytes, chunks, &error)) {
    case Step::done:
        return chunks.out;
    case Step::failed:
        return error;
    case Step::more:
        break;
    }
    return {};
}

// Decoded bytes go once they outweigh the rest, so each byte moves at most
// once and the buffer never holds the framing of the whole body.
void HTTPResponseParser::dropDecoded()
{
    const qsizetype decoded = m_chunks.pos - m_bodyStart;
    if (decoded == 0 || decoded < m_buffer.size() - m_chunks.pos)
        return;
    m_buffer.remove(m_bodyStart, decoded);
    m_chunks.pos -= decoded;
    m_chunks.scan -= decoded;
}

HTTPResponseParser::Result HTTPResponseParser::finish(const QByteArray& body)
{
    m_final = HTTPResponse{m_status, m_headers, body};
    return *m_final;
}

HTTPResponseParser::Result HTTPResponseParser::fail(const HTTPError& error)
{
    m_final = error;
    return error;
}
