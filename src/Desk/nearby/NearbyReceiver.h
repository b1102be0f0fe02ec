#pragma once

#include "Desk/nearby/NearbyFiles.h"
#include "Desk/nearby/NearbyNet.h"
#include "Desk/nearby/NearbyRules.h"

#include <QHostAddress>
#include <QObject>

#include <functional>
#include <memory>
#include <mutex>

class QTcpSocket;
class QTimer;

// The pair table as the nearby thread sees it: a copy the model replaces
// whenever its own table changes. An empty copy trusts nobody.
class NearbyTrust
{
public:
    void set(const NearbyRules::PairTable& table);
    bool trusted(const NearbyRules::Header& header) const;

private:
    mutable std::mutex m_lock;
    NearbyRules::PairTable m_table; // guarded by m_lock
};

// Serves one accepted connection to its end: the frame, the sender's check,
// the body streamed into a part file, the final place, the answer byte.
// Anything else closes the connection without an answer.
class NearbyReceiver final : public QObject
{
public:
    // What every receiver of one listener shares. The hooks run on the
    // nearby thread, after the answer was sent.
    struct Setup
    {
        std::shared_ptr<const NearbyTrust> trust;
        NearbyFiles::Folders folders;
        NearbyNet::Limits limits;
        std::function<void(const NearbyRules::Header&, const QHostAddress& from)> incoming;
        std::function<void(const NearbyRules::Header&, const QString& location)> received;
    };

    // Takes the socket over; on the nearby thread.
    NearbyReceiver(QTcpSocket* socket, std::shared_ptr<const Setup> setup, QObject* parent);
    ~NearbyReceiver() override;
    void run();

private:
    enum class Stage { length, header, body, over };

    void pump();
    bool readHeader();
    void handle();
    bool readBody();
    void stored();
    void ack();
    void cancel();
    void ended();

    QTcpSocket* m_c;   // child
    QTimer* m_stalled; // child; restarted by every piece of the body
    std::shared_ptr<const Setup> m_setup;
    Stage m_stage = Stage::length;
    int m_need = 4;       // bytes of the length, then of the header
    bool m_spoke = false; // a whole header was read and decoded
    NearbyRules::Header m_header;
    NearbyFiles::Part m_part; // while a body streams
    qint64 m_left = 0;        // body bytes still to come
};
