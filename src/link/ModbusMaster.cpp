#include "link/ModbusMaster.h"

#include "platform/Scheduler.h"
#include "platform/SerialPort.h"

#include <QCoreApplication>
#include <algorithm>
#include <bitset>
#include <utility>

namespace orbel {

namespace {

// How long the start of a late answer may wait for its rest; a frame's bytes follow each other
// within milliseconds.
constexpr std::uint32_t kFrameGapMs = 50;

constexpr auto kLongest = static_cast<std::uint32_t>(ModbusMaster::kLongestQueueMs);
constexpr auto kLeastWindow = static_cast<std::uint32_t>(ModbusMaster::kLateAnswerMs);

// The length of the whole read answer (function 03, a good CRC) that begins at the byte; 0 when
// none begins there.
qsizetype WholeAnswerAt(const QByteArray& bytes, qsizetype at) {
    if (at + 5 > bytes.size() || static_cast<std::uint8_t>(bytes.at(at + 1)) != modbus::kReadHoldingRegisters)
        return 0;
    const qsizetype length = 5 + static_cast<std::uint8_t>(bytes.at(at + 2));
    return at + length <= bytes.size() && modbus::CrcOk(bytes.mid(at, length)) ? length : 0;
}

// Whether the bytes from the byte on are whole read answers, none of the device at address.
bool OthersOnly(const QByteArray& bytes, qsizetype at, int address) {
    while (at < bytes.size()) {
        const qsizetype length = WholeAnswerAt(bytes, at);
        if (length == 0 || static_cast<std::uint8_t>(bytes.at(at)) == static_cast<std::uint8_t>(address))
            return false;
        at += length;
    }
    return true;
}

} // namespace

ModbusMaster::ModbusMaster(SerialPort& port) : QObject(&port), port_(port) {}

ModbusMaster& ModbusMaster::Of(SerialPort& port) {
    if (auto* master = port.findChild<ModbusMaster*>(QString(), Qt::FindDirectChildrenOnly)) return *master;
    return *new ModbusMaster(port);
}

bool ModbusMaster::Begins(const modbus::Request& request, const QByteArray& bytes) {
    if (bytes.isEmpty() || bytes.size() >= request.AnswerLength()) return false;
    if (static_cast<std::uint8_t>(bytes.at(0)) != request.address) return false;
    if (bytes.size() > 1 && static_cast<std::uint8_t>(bytes.at(1)) != modbus::kReadHoldingRegisters)
        return false;
    return bytes.size() < 3 || static_cast<std::uint8_t>(bytes.at(2)) == 2 * request.count;
}

bool ModbusMaster::LooksOwed(const modbus::Request& request) const {
    return std::any_of(owed_.begin(), owed_.end(), [&request](const Sent& e) {
        return e.request.address == request.address && e.request.count == request.count;
    });
}

void ModbusMaster::Stray(std::uint32_t now) {
    strayAt_ = now;
}

bool ModbusMaster::Rests(int address) const {
    return DeviceAt(address).misses >= kMissesBeforeRest;
}

std::uint32_t ModbusMaster::AnswerTimeoutMs(int address) const {
    // A device that has not answered for long is not waited for long: the others' polls wait.
    if (Rests(address)) return kAnswerTimeoutMs;
    return std::clamp<std::uint32_t>(std::max({DeviceAt(address).Wait(), queueWait_}),
                                     kAnswerTimeoutMs, kLongestQueueMs);
}

std::uint32_t ModbusMaster::LateAnswerMs() const {
    return std::clamp<std::uint32_t>(std::max(lineSlowest_ / 2 * 3, lineUnasked_), kLateAnswerMs, kLongestQueueMs);
}

namespace {

// A late answer makes the time it took grow with it; answers in time let it shrink back, an
// eighth at a time (an answer is seen at a tick: its time is no more than a bound, which never
// makes it grow).
void Learn(std::uint32_t& slowest, std::uint32_t afterMs, bool late) {
    if (late)
        slowest = std::max(slowest, afterMs);
    else
        slowest = std::max(std::min(afterMs, slowest), slowest - slowest / 8);
}

} // namespace

void ModbusMaster::Answered(const modbus::Request& request, std::uint32_t afterMs, bool late) {
    Device& device = DeviceAt(request.address);
    device.misses = 0;
    Learn(device.slowest, afterMs, late);
    Learn(lineSlowest_, afterMs, late);
    if (!late) {
        device.unasked -= device.unasked / 8;
        lineUnasked_ -= lineUnasked_ / 8;
        queueWait_ -= queueWait_ / 8;
    }
}

void ModbusMaster::Unexplained(const QByteArray& bytes, std::uint32_t now) {
    Stray(now);
    // A whole answer that answers nothing asked may be the late answer of a request the
    // master has stopped waiting for: its device is slower than the master thought, and the
    // line's answers may come later than the window. Its device's time-out and the late window
    // double, once for all the answers here.
    std::bitset<256> grown;
    for (qsizetype at = 0; at + 5 <= bytes.size();) {
        const qsizetype length = WholeAnswerAt(bytes, at);
        if (length == 0) {
            ++at;
            continue;
        }
        const auto address = static_cast<std::uint8_t>(bytes.at(at));
        if (grown.none()) lineUnasked_ = std::min(2 * LateAnswerMs(), kLongest);
        // Another device's answer in a request's exchange: the slave answers a queue of
        // requests, the request in flight behind the one answered.
        if (inFlight_ && address != static_cast<std::uint8_t>(inFlight_->request.address) && !grown.any())
            queueWait_ = std::min(2 * std::max(queueWait_, kLeastWindow), kLongest);
        if (!grown.test(address)) {
            grown.set(address);
            Device& device = DeviceAt(address);
            device.unasked = std::min(2 * std::max(AnswerTimeoutMs(address), kLeastWindow), kLongest);
            // It is not silent.
            device.misses = 0;
        }
        at += length;
    }
}

void ModbusMaster::ForgetWhenQuiet(std::uint32_t now) {
    if (strayAt_ && now - *strayAt_ >= kLongest) strayAt_.reset();
    if (lateAt_ && now - *lateAt_ >= kLongest) lateAt_.reset();
    if (owed_.empty()) return;
    const std::uint32_t window = LateAnswerMs();
    const bool quiet = !strayAt_ || now - *strayAt_ >= window;
    std::erase_if(owed_, [now, quiet, window](const Sent& e) { return now - e.at >= (quiet ? window : kLongest); });
}

std::optional<modbus::Fault> ModbusMaster::SetAsideOthers(const modbus::Request& request, std::uint32_t now) {
    const auto own = static_cast<std::uint8_t>(request.address);
    // Before its answer: whole answers of other devices that more bytes follow (one alone is
    // the answer the request got, a fault).
    for (;;) {
        TakeLateAnswers(now);
        const qsizetype length = WholeAnswerAt(received_, 0);
        if (length == 0 || length >= received_.size() || static_cast<std::uint8_t>(received_.at(0)) == own)
            break;
        Unexplained(received_.left(length), now);
        received_.remove(0, length);
    }
    // After it: whole answers of other devices only.
    const int length = request.AnswerLength();
    if (received_.size() > length && !modbus::Check(request, received_.left(length)) &&
        OthersOnly(received_, length, request.address)) {
        Unexplained(received_.mid(length), now);
        received_.truncate(length);
    }
    return modbus::Check(request, received_);
}

void ModbusMaster::TakeLateAnswers(std::uint32_t now) {
    // No request in flight looks like one that ended without its answer (it would have been
    // held), and no two of those look alike: bytes that fit one of them are its answer.
    for (;;) {
        const auto late = std::find_if(owed_.begin(), owed_.end(), [this](const Sent& e) {
            const int length = e.request.AnswerLength();
            return received_.size() >= length && !modbus::Check(e.request, received_.left(length));
        });
        if (late == owed_.end()) return;
        Answered(late->request, now - late->at, true);
        // It came in another device's exchange: the slave answers a queue of requests, and
        // every request may be as late.
        if (inFlight_ && static_cast<std::uint8_t>(late->request.address) !=
                             static_cast<std::uint8_t>(inFlight_->request.address))
            queueWait_ = std::max(queueWait_, std::min((now - late->at) / 2 * 3, kLongest));
        lateAt_ = now;
        received_.remove(0, late->request.AnswerLength());
        owed_.erase(late);
        modbus::Count(modbus::Fault::Late);
        Stray(now);
    }
}

void ModbusMaster::End(std::optional<modbus::Fault> fault, QByteArray answer, std::uint32_t now) {
    const Sent sent = *std::exchange(inFlight_, std::nullopt);
    if (!fault) Answered(sent.request, now - sent.at, !sent.awaited);
    if (fault) {
        // Its answer may still come.
        int& misses = DeviceAt(sent.request.address).misses;
        misses = std::min(misses + 1, kMissesBeforeRest);
        owed_.push_back(sent);
        modbus::Count(*fault);
    } else if (!sent.awaited) {
        // The answer of a synchronous read that stopped waiting: certainly its own, and too late.
        modbus::Count(modbus::Fault::Late);
        Stray(now);
        return;
    } else {
        ++modbus::gFaults().taken;
    }
    if (!sent.awaited) return;
    Reply reply{fault, fault ? QByteArray() : std::move(answer), false};
    if (sent.poll)
        pollEnded_ = std::move(reply);
    else
        syncEnded_ = std::move(reply);
}

void ModbusMaster::Settle() {
    const std::uint32_t now = timeGetTime();
    if (port_.BytesWaiting() > 0) {
        // Mostly nothing waits from before: the port's bytes are taken as they are.
        if (received_.isEmpty())
            received_ = port_.ReadAll();
        else
            received_ += port_.ReadAll();
        lastByteAt_ = now;
    }
    TakeLateAnswers(now);
    std::optional<modbus::Fault> fault;
    if (inFlight_) {
        fault = received_.isEmpty() ? modbus::Fault::Length : modbus::Check(inFlight_->request, received_);
        // Mostly the start of its own answer, which holds no other device's.
        const modbus::Request& request = inFlight_->request;
        if (fault && !received_.isEmpty() &&
            (received_.size() > request.AnswerLength() ||
             static_cast<std::uint8_t>(received_.at(0)) != static_cast<std::uint8_t>(request.address)))
            fault = SetAsideOthers(request, now);
    }
    const bool beginsLate = std::any_of(owed_.begin(), owed_.end(),
                                        [this](const Sent& e) { return Begins(e.request, received_); });
    if (inFlight_) {
        const modbus::Request& request = inFlight_->request;
        // Its time runs from when it went out or, when a late answer came since (the slave
        // answers a queue, and this request may be next in it), from then; the longest queue
        // at the most.
        const std::uint32_t sent = now - inFlight_->at;
        const std::uint32_t waited = lateAt_ ? std::min(sent, now - *lateAt_) : sent;
        const bool inTime = waited < AnswerTimeoutMs(request.address) && sent < kLongest;
        if (received_.isEmpty()) {
            if (!inTime) End(modbus::Fault::Length, {}, now);
        } else if (!fault) {
            End(std::nullopt, std::exchange(received_, QByteArray()), now);
        } else if (inTime && (Begins(request, received_) || beginsLate)) {
            // The rest is on its way.
        } else {
            Unexplained(std::exchange(received_, QByteArray()), now);
            End(fault, {}, now);
        }
    } else if (!received_.isEmpty() && (!beginsLate || now - lastByteAt_ >= kFrameGapMs)) {
        // Bytes that answer nothing asked.
        Unexplained(std::exchange(received_, QByteArray()), now);
    }
    ForgetWhenQuiet(now);
}

bool ModbusMaster::Free() {
    Settle();
    return !busy_ && !inFlight_ && received_.isEmpty();
}

bool ModbusMaster::Write(const modbus::Request& request, bool poll) {
    const std::uint32_t now = timeGetTime();
    ForgetWhenQuiet(now);
    // Its answer would look like the late answer of a request that may still come.
    if (LooksOwed(request)) {
        modbus::Count(modbus::Fault::Held);
        return false;
    }
    if (!port_.Write(request.Frame())) return false;
    inFlight_ = Sent{request, now, poll, true};
    DeviceAt(request.address).askedAt = now;
    return true;
}

bool ModbusMaster::Send(const modbus::Request& request) {
    refused_.reset();
    // An ended poll's reply belongs to its own tick.
    pollEnded_.reset();
    if (!Free() || !port_.IsOpen()) return false;
    if (Rests(request.address) && timeGetTime() - DeviceAt(request.address).askedAt < kRestMs) {
        refused_ = modbus::Fault::Resting;
        modbus::Count(modbus::Fault::Resting);
        return false;
    }
    if (Write(request, true)) return true;
    if (LooksOwed(request)) refused_ = modbus::Fault::Held;
    return false;
}

ModbusMaster::Reply ModbusMaster::Take() {
    Settle();
    Reply reply;
    if (refused_) {
        reply.fault = *std::exchange(refused_, std::nullopt);
    } else if (pollEnded_) {
        reply = *std::exchange(pollEnded_, std::nullopt);
    } else if (inFlight_ && inFlight_->poll) {
        reply.pending = true;
    } else {
        reply.fault = modbus::Fault::Length;
        modbus::Count(modbus::Fault::Length);
    }
    return reply;
}

std::optional<QByteArray> ModbusMaster::Transact(const modbus::Request& request, int waitMs) {
    if (busy_ || !port_.IsOpen()) return std::nullopt;
    busy_ = true;
    // Runs the event loop (the line's bytes arrive through it) until done holds or waitMs pass.
    const auto waitFor = [this, waitMs](auto done) {
        const std::uint32_t start = timeGetTime();
        for (;;) {
            Settle();
            if (done()) return true;
            if (!port_.IsOpen() || timeGetTime() - start >= static_cast<std::uint32_t>(waitMs)) return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            gScheduler().Sleep(5);
        }
    };
    std::optional<QByteArray> answer;
    syncEnded_.reset();
    if (waitFor([this] { return !inFlight_ && received_.isEmpty(); }) && Write(request, false)) {
        if (waitFor([this] { return syncEnded_.has_value(); })) {
            if (syncEnded_->Ok()) answer = std::move(syncEnded_->answer);
        } else if (inFlight_ && !inFlight_->poll) {
            // Its answer may still come while the request keeps the line; nobody takes it.
            inFlight_->awaited = false;
        }
        syncEnded_.reset();
    }
    busy_ = false;
    return answer;
}

} // namespace orbel
