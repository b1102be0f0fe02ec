#pragma once

#include "Tovo/connection/HTTPMessage.h"
#include "Tovo/connection/TovoBase.h"
#include "Tovo/connection/TovoTransport.h"
#include "base/SelfTest.h"

#include <QList>
#include <QMap>
#include <QString>

#include <mutex>

// The Tovo check groups: the real client over a recording transport, never a network.
namespace TovoSelfTest {

// An in-memory transport: keeps every request it is given and answers from a
// table keyed "METHOD /path" (the path as sent, query included).
class Recorder final : public TovoTransport
{
public:
    QMap<QString, HTTPResponse> replies; // written only while no call is in flight

    QFuture<SendResult> send(const HTTPRequest& request, const TovoBase& base,
                             const TovoRoute& route, double timeout) override;
    QList<HTTPRequest> sent() const;
    // The bytes the recorded requests would have put on the wire.
    qsizetype bytes() const;

private:
    mutable std::mutex m_lock; // guards m_sent
    QList<HTTPRequest> m_sent;
};

// An answer with the one header content-type: application/json.
HTTPResponse json(int status, const QString& body);
// The test server base http://127.0.0.1:4545.
const TovoBase& local();

void routeChecks(const SelfTest::Reporter& check);
void transportGateChecks(const SelfTest::Reporter& check);
// How answers are read: classification, an older server, the bearer token,
// a wrong code and a full session refused.
void answerChecks(const SelfTest::Reporter& check);
void parserChecks(const SelfTest::Reporter& check);
// The veil hot key's decision table, and a display lifted, unplugged and
// plugged back on a veil of its own.
void veilChecks(const SelfTest::Reporter& check);
// The masking of names and amounts, the money format and its decoding.
void formatChecks(const SelfTest::Reporter& check);

// Row "Tovo connection" of the run order: its groups in their order.
void connectionStep();

} // namespace TovoSelfTest
