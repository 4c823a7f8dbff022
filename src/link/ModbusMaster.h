#pragma once
// The master's side of the instruments bus: at most one request in flight, and an answer taken
// only as the answer to the request it answers.
//
// Modbus RTU answers carry no request number: two reads of the same device that answer with
// the same number of registers (the two channel groups of a TDA unit, or one controller asked
// twice) are told apart only by when they come. So:
// - what waits on the port before a request answers nothing asked now, and is discarded;
// - an answer must have the request's address, function, byte count and length and a good CRC;
// - a request left without its answer (silence, a fault, a second frame) may still be answered
//   late: no other read its answer would fit goes out (it is held, and its instrument has no
//   reading at that poll) until every late answer has come, so that a late answer is never
//   taken for the answer of another read (the same read asked again may take it: it carries
//   the same registers; its own answer is then the one still to come);
// - every late answer has come once the line has been quiet for kLateAnswerMs: nothing came
//   that answered nothing asked for that long, and the request went out that long ago. A device
//   (or a gateway) that queues the requests and answers each one late answers the requests
//   before it first, one after the other, so its answers keep the line busy while one is still
//   to come; a fixed time since the request would end too soon behind such a queue;
// - while a synchronous read waits on the port (a limit or the set point, read while the user
//   waits), polling stands aside: Busy() holds, and a second synchronous read is refused.
//
// One master per port, made with the port's first use and gone with the port.

#include "link/ModbusRtu.h"

#include <QByteArray>
#include <QObject>
#include <cstdint>
#include <optional>
#include <vector>

namespace orbel {

class SerialPort;

class ModbusMaster : public QObject {
    Q_OBJECT
public:
    // How long after a request, or after the late answer before it, an answer may still
    // arrive: a device answers a read within tens of milliseconds; later bytes are a fault of
    // the line. An answer later than the poll interval is never a value (its poll has been
    // recorded without one); the interval has to exceed the device's answer time.
    static constexpr int kLateAnswerMs = 500;
    // How long a synchronous read waits for its answer.
    static constexpr int kSyncWaitMs = 400;

    // The master of the port, made at its first use.
    static ModbusMaster& Of(SerialPort& port);

    // What the port received for the request in flight: the answer, or why there is none.
    struct Reply {
        std::optional<modbus::Fault> fault; // none: answer is the request's own answer
        QByteArray answer;
        bool Ok() const { return !fault; }
    };

    // Discards what waits on the port, writes the request and keeps it as the one in flight
    // (a request still in flight ends unanswered). False when the request is held, the port is
    // not open or it refused the bytes; nothing is in flight then.
    bool Send(const modbus::Request& request);
    // Takes everything the port received as the answer to the request in flight, which ends
    // with it. A fault is counted; a held request gives Held, nothing in flight Length.
    Reply Take();
    // Sends the request and waits (the event loop running) up to waitMs for its answer; none
    // when no answer of its own came. Refused (none, nothing sent) while another synchronous
    // read waits.
    std::optional<QByteArray> Transact(const modbus::Request& request, int waitMs = kSyncWaitMs);

    bool InFlight() const { return inFlight_.has_value(); }
    // A synchronous read waits on the port.
    bool Busy() const { return busy_; }

private:
    explicit ModbusMaster(SerialPort& port);
    struct Sent {
        modbus::Request request;
        std::uint32_t at = 0;
    };
    // Whether the bytes begin with the answer of a request that went unanswered.
    bool LateAnswer(const QByteArray& bytes) const;
    // The request ended without its answer: its answer may still come.
    void Unanswered(const Sent& sent);
    // The request ended with an answer that fits it.
    void Answered(const Sent& sent);
    // Bytes came that answered no request asked: the line is not quiet.
    void Stray(std::uint32_t now);
    // Forgets the unanswered requests once every late answer has come.
    void ForgetWhenQuiet(std::uint32_t now);

    SerialPort& port_;
    std::optional<Sent> inFlight_;
    bool held_ = false;
    // The requests left without their answer, while it may still come; one per request.
    std::vector<Sent> unanswered_;
    // When bytes last came that answered nothing asked (when they were seen: never earlier
    // than they came).
    std::optional<std::uint32_t> strayAt_;
    bool busy_ = false;
};

} // namespace orbel
