#include "Tovo/connection/HTTPMessage.h"

#include "TestPrint.h"
#include "Tovo/TovoPrint.h"
#include "Tovo/connection/HTTPResponseParser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

namespace {

using Result = HTTPResponseParser::Result;

Result whole(const QByteArray& bytes, bool isHead = false)
{
    HTTPResponseParser parser(isHead);
    const Result fed = parser.feed(bytes);
    return std::holds_alternative<std::monostate>(fed) ? parser.parse(true) : fed;
}

Result byteByByte(const QByteArray& bytes, bool isHead = false)
{
    HTTPResponseParser parser(isHead);
    for (const char byte : bytes) {
        const Result fed = parser.feed(QByteArray(1, byte));
        if (!std::holds_alternative<std::monostate>(fed))
            return fed;
    }
    return parser.parse(true);
}

HTTPResponse response(int status, const QByteArray& body, QMap<QString, QString> headers = {})
{
    return HTTPResponse{status, std::move(headers), body};
}

struct FeedCase
{
    const char* name;
    QByteArray bytes;
    bool isHead = false;
    Result want;
};

const FeedCase kFeedCases[] = {
    {.name = "content_length",
     .bytes = "HTTP/1.1 200 OK\r\nContent-Length: 11\r\n\r\n{\"notch\":1}trailing",
     .want = response(200, "{\"notch\":1}", {{"content-length", "11"}})},
    {.name = "chunked_with_extension_and_trailer",
     .bytes = "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, Chunked\r\n\r\n"
              "4;x=y\r\n{\"a\"\r\n6\r\n:true}\r\n0\r\nExpires: never\r\n\r\n",
     .want = response(200, "{\"a\":true}", {{"transfer-encoding", "gzip, Chunked"}})},
    {.name = "close_delimited",
     .bytes = "HTTP/1.0 404 Not Found\r\n\r\n<html>nope",
     .want = response(404, "<html>nope")},
    {.name = "no_content_ignores_bytes",
     .bytes = "HTTP/1.1 204 No Content\r\nContent-Length: 5\r\n\r\nhello",
     .want = response(204, "", {{"content-length", "5"}})},
    {.name = "not_modified_ignores_bytes",
     .bytes = "HTTP/1.1 304 Not Modified\r\n\r\nstray",
     .want = response(304, "")},
    {.name = "head_has_no_body",
     .bytes = "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n",
     .isHead = true,
     .want = response(200, "", {{"content-length", "100"}})},
    {.name = "names_lowercased_last_value_wins",
     .bytes = "HTTP/1.1 200 OK\r\nX-Tag:  one \r\nCONTENT-LENGTH:\t2\r\nx-tag: two\r\nno colon "
              "line\r\n\r\nok",
     .want = response(200, "ok", {{"x-tag", "two"}, {"content-length", "2"}})},
    {.name = "cut_content_length",
     .bytes = "HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\nshort",
     .want = HTTPError::malformed("body shorter than Content-Length")},
    {.name = "cut_chunked",
     .bytes = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nab",
     .want = HTTPError::malformed("chunked body cut short")},
    {.name = "no_header_block",
     .bytes = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n",
     .want = HTTPError::malformed("no header block")},
    {.name = "header_not_utf8",
     .bytes = "HTTP/1.1 200 OK\r\nX: \xff\xfe\r\n\r\n",
     .want = HTTPError::malformed("header block is not UTF-8")},
    {.name = "status_not_a_number",
     .bytes = "HTTP/1.1 2x0 OK\r\n\r\n",
     .want = HTTPError::malformed("bad status line")},
    {.name = "status_line_not_http",
     .bytes = "ICY 200 OK\r\n\r\n",
     .want = HTTPError::malformed("bad status line")},
    {.name = "negative_content_length",
     .bytes = "HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n",
     .want = HTTPError::malformed("bad Content-Length")},
    {.name = "chunk_size_not_hex",
     .bytes = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n",
     .want = HTTPError::malformed("chunk size")},
    {.name = "chunk_not_terminated",
     .bytes = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nabXY0\r\n\r\n",
     .want = HTTPError::malformed("chunk not terminated")},
    {.name = "chunk_above_cap",
     .bytes = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1900001\r\n",
     .want = HTTPError::tooLarge()},
    {.name = "content_length_above_cap",
     .bytes = "HTTP/1.1 200 OK\r\nContent-Length: 26214401\r\n\r\n",
     .want = HTTPError::tooLarge()},
    // framing is no body, but a size line and the trailers (with their CR LFs) have a limit
    {.name = "chunk_size_line_at_the_framing_limit",
     .bytes = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1;" + QByteArray(65534, 'e') +
              "\r\nx\r\n0\r\n\r\n",
     .want = response(200, "x", {{"transfer-encoding", "chunked"}})},
    {.name = "chunk_size_line_past_the_framing_limit",
     .bytes = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1;" + QByteArray(65535, 'e') +
              "\r\nx\r\n0\r\n\r\n",
     .want = HTTPError::tooLarge()},
    {.name = "trailers_at_the_framing_limit",
     .bytes = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n0\r\nX-A: 1\r\nX-B: " +
              QByteArray(65536 - 15, 'v') + "\r\n\r\n",
     .want = response(200, "", {{"transfer-encoding", "chunked"}})},
    {.name = "trailers_past_the_framing_limit",
     .bytes = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n0\r\nX-A: 1\r\nX-B: " +
              QByteArray(65536 - 14, 'v') + "\r\n\r\n",
     .want = HTTPError::tooLarge()},
    {.name = "continue_is_skipped",
     .bytes = "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok",
     .want = response(200, "ok", {{"content-length", "2"}})},
    {.name = "interim_answers_and_their_headers_are_skipped",
     .bytes = "HTTP/1.1 102 Processing\r\n\r\nHTTP/1.1 103 Early Hints\r\nLink: </a.css>; "
              "rel=preload\r\nContent-Length: 9\r\n\r\nHTTP/1.1 201 Created\r\n"
              "Transfer-Encoding: chunked\r\n\r\n2\r\nok\r\n0\r\n\r\n",
     .want = response(201, "ok", {{"transfer-encoding", "chunked"}})},
    {.name = "interim_before_the_answer_to_head",
     .bytes = "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n",
     .isHead = true,
     .want = response(200, "", {{"content-length", "100"}})},
    {.name = "interim_alone_is_no_answer",
     .bytes = "HTTP/1.1 100 Continue\r\n\r\n",
     .want = HTTPError::malformed("no header block")},
    {.name = "switching_protocols_is_refused",
     .bytes = "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\n\r\n",
     .want = HTTPError::malformed("101 Switching Protocols was never asked for")},
};

void PrintTo(const FeedCase& c, std::ostream* os)
{
    *os << c.name;
}

class ParserFeeds : public testing::TestWithParam<FeedCase>
{
};

// The parser keeps its place between feeds: any cut gives what the whole gives.
TEST_P(ParserFeeds, OneByteAtATimeMatchesWhole)
{
    const FeedCase& c = GetParam();
    EXPECT_EQ(whole(c.bytes, c.isHead), c.want);
    EXPECT_EQ(byteByByte(c.bytes, c.isHead), c.want);
}

INSTANTIATE_TEST_SUITE_P(HTTPResponseParser, ParserFeeds, testing::ValuesIn(kFeedCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HTTPResponseParser, NothingUntilTheLastByteThenTheAnswer)
{
    const QByteArray bytes = "HTTP/1.1 200 OK\r\nContent-Length: 11\r\n\r\n{\"notch\":1}";
    HTTPResponseParser parser;
    for (qsizetype i = 0; i + 1 < bytes.size(); ++i)
        ASSERT_TRUE(std::holds_alternative<std::monostate>(parser.feed(bytes.mid(i, 1))))
            << "at byte " << i;
    EXPECT_EQ(parser.feed(bytes.right(1)),
              Result(response(200, "{\"notch\":1}", {{"content-length", "11"}})));
}

TEST(HTTPResponseParser, LengthLimitIsInclusive)
{
    HTTPResponseParser atLimit;
    EXPECT_TRUE(std::holds_alternative<std::monostate>(
        atLimit.feed("HTTP/1.1 200 OK\r\nContent-Length: 26214400\r\n\r\n")));
}

// A chunked answer of `body` bytes in 1 KiB chunks, each size line with an
// extension, and trailers after the last chunk.
QByteArray chunkedAnswer(qsizetype body)
{
    QByteArray answer = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    answer.reserve(body + body / 64 + 1024);
    for (qsizetype left = body; left > 0; left -= 1024) {
        const qsizetype size = std::min<qsizetype>(left, 1024);
        answer += QByteArray::number(size, 16) + ";n=v\r\n" + QByteArray(size, 'x') + "\r\n";
    }
    return answer + "0\r\nX-One: 1\r\nX-Two: 2\r\n\r\n";
}

Result inPieces(const QByteArray& bytes, qsizetype step)
{
    HTTPResponseParser parser;
    for (qsizetype at = 0; at < bytes.size(); at += step) {
        const Result fed = parser.feed(bytes.mid(at, step));
        if (!std::holds_alternative<std::monostate>(fed))
            return fed;
    }
    return parser.parse(true);
}

// Chunk framing is no body: the limit counts the de-chunked bytes only.
TEST(HTTPResponseParser, ChunkedLimitCountsBodyBytesOnly)
{
    const QByteArray atLimit = chunkedAnswer(HTTPResponseParser::bodyLimit);
    ASSERT_GT(atLimit.size(), HTTPResponseParser::bufferLimit) << "the framing must matter";
    const QByteArray pastLimit = chunkedAnswer(HTTPResponseParser::bodyLimit + 1);
    const auto bodySize = [](const Result& result) {
        const auto* response = std::get_if<HTTPResponse>(&result);
        return response ? response->body.size() : -1;
    };
    // odd pieces cut size lines, data and CR LFs at every place
    for (const qsizetype step : {atLimit.size(), qsizetype(65536), qsizetype(997)}) {
        SCOPED_TRACE(step);
        EXPECT_EQ(bodySize(inPieces(atLimit, step)), HTTPResponseParser::bodyLimit);
        EXPECT_EQ(inPieces(pastLimit, step), Result(HTTPError::tooLarge()));
    }
}

TEST(HTTPResponseParser, BufferCapEndsAStreamThatNeverCloses)
{
    HTTPResponseParser parser;
    ASSERT_TRUE(std::holds_alternative<std::monostate>(parser.feed("HTTP/1.1 200 OK\r\n\r\n")));
    const QByteArray piece(65536, 'x');
    Result last;
    qsizetype fed = 19;
    while (std::holds_alternative<std::monostate>(last) && fed <= HTTPResponseParser::bufferLimit) {
        last = parser.feed(piece);
        fed += piece.size();
    }
    EXPECT_EQ(last, Result(HTTPError::tooLarge()));
    EXPECT_GT(fed, HTTPResponseParser::bufferLimit);
}

struct SerializeCase
{
    const char* name;
    HTTPRequest request;
    QString host = QStringLiteral("127.0.0.1");
    quint16 port = 4545;
    QByteArray want;
};

const SerializeCase kSerializeCases[] = {
    {.name = "get_without_body_has_no_length",
     .request = {"GET",
                 "/auth/state",
                 {{"User-Agent", "Brisel/0 (Tamrish; Mac)"}, {"Accept", "application/json"}}},
     .want = "GET /auth/state HTTP/1.1\r\nHost: 127.0.0.1:4545\r\nConnection: close\r\n"
             "User-Agent: Brisel/0 (Tamrish; Mac)\r\nAccept: application/json\r\n\r\n"},
    {.name = "post_without_body_says_zero",
     .request = {"POST", "/auth/logout", {}},
     .port = 80,
     .want = "POST /auth/logout HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: "
             "close\r\nContent-Length: 0\r\n\r\n"},
    {.name = "lowercase_get_is_not_get",
     .request = {"get", "/", {}},
     .want = "get / HTTP/1.1\r\nHost: 127.0.0.1:4545\r\nConnection: close\r\nContent-Length: "
             "0\r\n\r\n"},
    {.name = "get_with_empty_body_says_zero",
     .request = {"GET", "/", {}, QByteArray()},
     .want = "GET / HTTP/1.1\r\nHost: 127.0.0.1:4545\r\nConnection: close\r\nContent-Length: "
             "0\r\n\r\n"},
    {.name = "body_follows_unchanged",
     .request = {"POST", "/x", {{"Content-Type", "application/json"}}, QByteArray("{\"é\":1}")},
     .want = "POST /x HTTP/1.1\r\nHost: 127.0.0.1:4545\r\nConnection: close\r\n"
             "Content-Type: application/json\r\nContent-Length: 8\r\n\r\n{\"é\":1}"},
    {.name = "ipv6_host_in_brackets",
     .request = {"GET", "/", {}},
     .host = "::1",
     .want = "GET / HTTP/1.1\r\nHost: [::1]:4545\r\nConnection: close\r\n\r\n"},
    {.name = "ipv6_host_in_brackets_on_port_80",
     .request = {"GET", "/", {}},
     .host = "::1",
     .port = 80,
     .want = "GET / HTTP/1.1\r\nHost: [::1]\r\nConnection: close\r\n\r\n"},
};

TEST(HTTPRequest, SerializesTheExactBytes)
{
    for (const SerializeCase& c : kSerializeCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.request.serialize(c.host, c.port), std::optional<QByteArray>(c.want));
    }
}

TEST(HTTPRequest, RefusesTextThatWouldForgeLines)
{
    const HTTPRequest good{"GET", "/api/_notch/hello", {{"Authorization", "Bearer t"}}};
    ASSERT_TRUE(good.serialize("h", 80));
    for (const QString& bad : {QStringLiteral("\r"), QStringLiteral("\n"), QString(QChar(0))}) {
        SCOPED_TRACE(bad.toUtf8().toHex().toStdString());
        HTTPRequest method = good;
        method.method = "GET" + bad;
        HTTPRequest path = good;
        path.path = "/a" + bad + "Host: evil";
        HTTPRequest value = good;
        value.headers[0].second = "Bearer t" + bad + "X-Injected: 1";
        HTTPRequest name = good;
        name.headers[0].first = "Authorization" + bad;
        for (const HTTPRequest& request : {method, path, value, name})
            EXPECT_EQ(request.serialize("h", 80), std::nullopt);
        EXPECT_EQ(good.serialize("h" + bad, 80), std::nullopt);
    }
}

} // namespace
