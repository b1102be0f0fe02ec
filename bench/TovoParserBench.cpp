#include "Tovo/connection/HTTPResponseParser.h"

#include <benchmark/benchmark.h>

namespace {

// A chunked answer whose body is exactly the 25 MiB limit, in chunks of chunkSize.
QByteArray chunkedAnswer(qsizetype chunkSize)
{
    QByteArray answer =
        "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n";
    const QByteArray chunk(chunkSize, 'x');
    const QByteArray sizeLine = QByteArray::number(chunkSize, 16) + "\r\n";
    for (qsizetype left = HTTPResponseParser::bodyLimit; left > 0; left -= chunkSize)
        answer += sizeLine + chunk + "\r\n";
    return answer + "0\r\n\r\n";
}

// The cost per byte of the largest answer the parser accepts, fed as small
// receives arrive; state(0) is the chunk size of the answer.
void parseChunkedIn4KiBPieces(benchmark::State& state)
{
    const QByteArray answer = chunkedAnswer(state.range(0));
    constexpr qsizetype piece = 4096;
    for (auto _ : state) {
        HTTPResponseParser parser;
        HTTPResponseParser::Result result;
        for (qsizetype at = 0; at < answer.size(); at += piece)
            result = parser.feed(answer.mid(at, piece));
        if (!std::holds_alternative<HTTPResponse>(result)) {
            state.SkipWithError("the answer did not parse");
            return;
        }
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(state.iterations() * answer.size());
}
BENCHMARK(parseChunkedIn4KiBPieces)->Arg(8192)->Arg(65536)->Unit(benchmark::kMillisecond);

} // namespace
