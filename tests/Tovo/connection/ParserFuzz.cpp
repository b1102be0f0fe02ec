// libFuzzer target for the response parser. The first byte chooses HEAD, the
// second the piece size; the rest is the answer. Fed in pieces, the parser must
// give exactly what it gives fed whole, and never crash.
#include "Tovo/connection/HTTPResponseParser.h"

#include <cstdint>
#include <cstdlib>

namespace {

HTTPResponseParser::Result run(const QByteArray& bytes, bool isHead, qsizetype step)
{
    HTTPResponseParser parser(isHead);
    for (qsizetype at = 0; at < bytes.size(); at += step) {
        const HTTPResponseParser::Result fed = parser.feed(bytes.mid(at, step));
        if (!std::holds_alternative<std::monostate>(fed))
            return fed;
    }
    return parser.parse(true);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const bool isHead = data[0] & 1;
    const qsizetype step = 1 + data[1] % 64;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 2),
                           static_cast<qsizetype>(size - 2));
    const HTTPResponseParser::Result whole = run(bytes, isHead, bytes.size() + 1);
    const HTTPResponseParser::Result pieces = run(bytes, isHead, step);
    if (!(whole == pieces))
        std::abort();
    if (const auto* response = std::get_if<HTTPResponse>(&whole)) {
        if (response->body.size() > HTTPResponseParser::bodyLimit ||
            response->body.size() > bytes.size())
            std::abort();
    }
    return 0;
}
