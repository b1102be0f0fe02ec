// A loopback stand-in for the Kesh server for the ask bar's test: the sign-in
// routes, a hello that lists "ask", and the ask route, which answers each
// question with "Answer <n>" (or with ASK_STUB_ANSWER when it is set, for a
// longer answer to hear). Prints "port <n>" first, then one line per
// request, and "body <json>" after each ask; stops when its standard input
// closes or after ten minutes.
#include "../support/HttpStub.h"

#include <QCoreApplication>

namespace {

constexpr char kLogin[] = "owner.test";
constexpr char kPassword[] = "stub-pass-7Q"; // the stub's own test account
constexpr char kCode[] = "123456";
constexpr char kToken[] = "ASK-STUB-TOKEN";

class Stub final : public HttpStub
{
private:
    Answer route(const Request& r) override
    {
        const bool signedIn = r.headers.value("authorization") == QByteArray("Bearer ") + kToken;
        if (r.method == "GET" && r.path == "/auth/state")
            return {200, {{"notch", 1}, {"loginRequired", true}}};
        if (r.method == "POST" && r.path == "/auth/login") {
            if (field(r.body, "login") != kLogin || field(r.body, "password") != kPassword ||
                field(r.body, "code") != kCode)
                return {401, {{"error", "Wrong identifier, password or code."}}};
            return {200,
                    {{"token", kToken},
                     {"user", {{"login", kLogin}, {"name", "Test Owner"}}},
                     {"session", {{"scope", "notch"}, {"expiresAt", "2099-01-01T00:00:00.000Z"}}}}};
        }
        if (!signedIn)
            return {401, {{"error", "Not authorised: invalid or expired session."}}};
        if (r.method == "GET" && r.path == "/api/_notch/hello")
            return {200,
                    {{"me", {{"name", "Test Owner"}, {"login", kLogin}}},
                     {"features", {{"hello", true}, {"ask", true}}},
                     {"session", {{"id", "S1"}, {"expiresAt", "2099-01-01T00:00:00.000Z"}}}}};
        if (r.method == "POST" && r.path == "/api/_notch/ask") {
            say("body " + r.body);
            const std::string fixed = qEnvironmentVariable("ASK_STUB_ANSWER").toStdString();
            ++m_asked;
            return {200,
                    {{"reponse", fixed.empty() ? "Answer " + std::to_string(m_asked) : fixed}}};
        }
        return {404, {{"error", "Not found"}}};
    }

    int m_asked = 0;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Stub stub;
    return stub.run();
}
