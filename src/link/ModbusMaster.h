#pragma once
// The master's side of the instruments bus: one request on the line at a time, and an answer
// taken only when it is certain whose answer it is.
//
// Modbus RTU answers carry no request number: two reads of one device that answer with the
// same number of registers (the two channel groups of a TDA unit, a controller's value and its
// set point, one read asked twice) look the same and are told apart only by when they come.
// A device, or a serial gateway in front of it, may queue the requests and answer each one
// late. So:
// - a request keeps the line until its answer has come or for kAnswerTimeoutMs; nothing else
//   goes out meanwhile (a poll waits for the next tick, a synchronous read waits within its
//   own time). A slave that queues the requests then never has more than one to answer, and
//   its answers come in time however long it takes for each, up to that time-out;
// - the answer is taken when the bytes that came are one answer of the request's address,
//   function, byte count and length with a good CRC, and nothing else; bytes that begin as
//   one are waited for while the request keeps the line;
// - a request that ended without its answer (silence, a fault, bytes not its own) may still
//   be answered late: while it may, no request whose answer would look the same (the same
//   address, function and byte count, the same read again included) goes out to the device.
//   Such a poll is held: it is recorded without a value. A late answer is then certainly the
//   answer of the request it fits, and is counted as late, never taken as a value;
// - a request ended without its answer may no longer be answered once kLateAnswerMs have
//   passed since it went out and the line has been quiet (nothing came that answered nothing
//   asked) for as long: a slave that queues answers the requests before it first, one after
//   the other, and keeps the line busy while one is still to come. Bytes that never stop
//   (another talker on the line) hold a read no longer than kLongestQueueMs.
// - what the master learns of a device's slowness is the device's own (by its address), and a
//   slow, dead or babbling device makes no other device's requests wait longer:
//   a device seen answering late is slow: the time-out of its requests grows to one and a
//   half times the longest it took (the queue it answers drains, as each request keeps the
//   line for its answer again), and shrinks back as its answers come in time. A whole answer
//   of the device that answers nothing asked (later than the window, or an answer sent twice)
//   doubles its time-out, and no other device's;
// - the late window is the line's: it grows with every late answer and doubles with every
//   whole answer that answers nothing asked. It only holds requests that look like one still
//   owed, and guards every device against the late answers a gateway may give;
// - an answer of another device that comes in a request's exchange (a late one, or one that
//   answers nothing asked) shows a slave that answers a queue of requests, for all its
//   devices: every request's time-out then grows as the device's would, and a request's time
//   runs from the last late answer that came in its exchange;
// - whole answers of other devices that come with the answer of the request in flight, before
//   it (bytes following them) or after it, are answers nothing asked: they are set aside and
//   the request's own answer is taken;
// - a device that has been silent for kMissesBeforeRest requests in a row (they ended without
//   their answer, and no whole answer of its address came meanwhile) rests: it is polled once
//   every kRestMs at the most, each time with the least time-out, until it answers again. A
//   poll of a resting device that does not go out is recorded without a value, as a held
//   one. So a dead device costs the others a time-out now and then, not in every cycle. A
//   synchronous read always asks.
// The longest late answer guarded against is therefore kLateAnswerMs (2 s) after the request,
// or, when the slave answers a queue, after the late bytes before it; once a device has been
// seen answering late, one and a half times its latest late answer; kLongestQueueMs (10 s)
// after the request at the most. A later answer could be taken for the answer of a request
// asked since.
// While a synchronous read waits on the port (a limit or the set point, read while the user
// waits), polling stands aside: Busy() holds, and a second synchronous read is refused.
//
// One master per port, made with the port's first use and gone with the port.

#include "link/ModbusRtu.h"

#include <QByteArray>
#include <QObject>
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace orbel {

class SerialPort;

class ModbusMaster : public QObject {
    Q_OBJECT
public:
    // How long a request keeps the line for its answer, at the least. A device answers a read
    // within tens of milliseconds; a gateway that queues the requests takes longer.
    static constexpr int kAnswerTimeoutMs = 1000;
    // The longest late answer guarded against, at the least: how long after a request that
    // ended without its answer (and after the last bytes that answered nothing asked) that
    // answer may come.
    static constexpr int kLateAnswerMs = 2000;
    static_assert(kLateAnswerMs >= kAnswerTimeoutMs);
    // However busy the line or slow the slave, how long after a request that ended without
    // its answer that answer may come.
    static constexpr int kLongestQueueMs = 5 * kLateAnswerMs;
    // How long a synchronous read waits for its answer (and, before, for the line).
    static constexpr int kSyncWaitMs = 400;
    // A device that has not answered this many requests in a row rests: its polls go out once
    // every kRestMs at the most.
    static constexpr int kMissesBeforeRest = 3;
    static constexpr int kRestMs = 10000;

    // The master of the port, made at its first use.
    static ModbusMaster& Of(SerialPort& port);

    // What the port received for the poll request: the answer, why there is none, or that it
    // may still come (pending: the request keeps the line).
    struct Reply {
        std::optional<modbus::Fault> fault; // none: answer is the request's own answer
        QByteArray answer;
        bool pending = false;
        bool Ok() const { return !fault && !pending; }
    };

    // Whether a request may go out now: no request keeps the line and no synchronous read
    // waits. Reads what came meanwhile.
    bool Free();
    // Writes the request as the poll request in flight. False when the line is kept by an
    // earlier request, the request is held or its device rests (the next Take gives Held or
    // Resting), the port is not open or it refused the bytes; nothing is in flight then.
    bool Send(const modbus::Request& request);
    // What the port received for the poll request in flight. An answer or a fault ends it
    // (the fault counted); pending leaves it in flight. A request held or not sent as its
    // device rests gives Held or Resting; nothing asked gives Length.
    Reply Take();
    // Waits (the event loop running) up to waitMs for the line, then sends the request and
    // waits up to waitMs for its answer; none when no answer of its own came. Refused (none,
    // nothing sent) while another synchronous read waits.
    std::optional<QByteArray> Transact(const modbus::Request& request, int waitMs = kSyncWaitMs);

    // A request keeps the line.
    bool InFlight() const { return inFlight_.has_value(); }
    // A synchronous read waits on the port.
    bool Busy() const { return busy_; }
    // The time-out and the late window of the device's requests now: grown after a late
    // answer, back as answers come in time; the least time-out while the device rests.
    std::uint32_t AnswerTimeoutMs(int address) const;
    std::uint32_t LateAnswerMs() const;
    // The device has not answered kMissesBeforeRest requests in a row.
    bool Rests(int address) const;

private:
    explicit ModbusMaster(SerialPort& port);
    struct Sent {
        modbus::Request request;
        std::uint32_t at = 0;
        bool poll = true;    // or a synchronous read
        bool awaited = true; // a synchronous read that stopped waiting is not
    };
    bool Write(const modbus::Request& request, bool poll);
    // Reads what came and settles the request in flight: answered, failed, timed out or
    // still waiting; late answers of ended requests are taken off the front.
    void Settle();
    // The request in flight ends with the answer, or with the fault (unanswered).
    void End(std::optional<modbus::Fault> fault, QByteArray answer, std::uint32_t now);
    // Takes the late answers of ended requests off the front of what came.
    void TakeLateAnswers(std::uint32_t now);
    // Whether the bytes may be the start of the answer of the request.
    static bool Begins(const modbus::Request& request, const QByteArray& bytes);
    // Whether an ended request may still be answered with an answer that looks like this one's.
    bool LooksOwed(const modbus::Request& request) const;
    // What the master knows of one device.
    struct Device {
        // How long the device has taken to answer: the latest late answer, lessened by the
        // answers in time since.
        std::uint32_t slowest = 0;
        // Its time-out grown by its answers that answered nothing asked, lessened alike.
        std::uint32_t unasked = 0;
        int misses = 0;            // requests in a row that ended without their answer
        std::uint32_t askedAt = 0; // when its last request went out
        // How long its requests wait for their answer, before the bounds.
        std::uint32_t Wait() const { return std::max(slowest / 2 * 3, unasked); }
    };
    Device& DeviceAt(int address) { return devices_[static_cast<std::uint8_t>(address)]; }
    const Device& DeviceAt(int address) const { return devices_[static_cast<std::uint8_t>(address)]; }
    // The request's answer came afterMs after it; late: after the request ended.
    void Answered(const modbus::Request& request, std::uint32_t afterMs, bool late);
    // Bytes came that answered nothing asked: the line is not quiet.
    void Stray(std::uint32_t now);
    // The bytes answered nothing asked; each whole answer among them makes the late window of
    // its device grow.
    void Unexplained(const QByteArray& bytes, std::uint32_t now);
    // Sets aside whole answers of other devices that came with the answer of the request in
    // flight, before or after it, as answering nothing asked (late answers of ended requests
    // taken off as well); gives what is then wrong with the bytes, none when they are its
    // answer.
    std::optional<modbus::Fault> SetAsideOthers(const modbus::Request& request, std::uint32_t now);
    // Forgets the ended requests once their late answers can no longer come.
    void ForgetWhenQuiet(std::uint32_t now);

    SerialPort& port_;
    QByteArray received_; // read from the port, not yet settled
    std::uint32_t lastByteAt_ = 0;
    std::optional<Sent> inFlight_;
    // The poll request that ended, for Take; the synchronous read's answer, for Transact.
    std::optional<Reply> pollEnded_;
    std::optional<Reply> syncEnded_;
    // Why the last poll request did not go out: Held or Resting, for Take.
    std::optional<modbus::Fault> refused_;
    // The requests that ended without their answer, while it may still come; one per look.
    std::vector<Sent> owed_;
    // When bytes last came that answered nothing asked (when they were seen: never earlier
    // than they came).
    std::optional<std::uint32_t> strayAt_;
    bool busy_ = false;
    // By address.
    std::array<Device, 256> devices_{};
    // How long any device has taken to answer, and the late window grown by answers that
    // answered nothing asked, as a device's: a gateway that queues the requests of all the
    // devices makes each answer as late as the queue before it.
    std::uint32_t lineSlowest_ = 0;
    std::uint32_t lineUnasked_ = 0;
    // How long every request waits once answers of other devices have come in requests'
    // exchanges: the slave (a gateway) answers a queue of requests. Lessened alike.
    std::uint32_t queueWait_ = 0;
    // When the last late answer came: the slave answers a queue, and the request in flight
    // may be the next in it.
    std::optional<std::uint32_t> lateAt_;
};

} // namespace orbel
