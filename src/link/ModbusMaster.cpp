#include "link/ModbusMaster.h"

#include "platform/Scheduler.h"
#include "platform/SerialPort.h"

#include <QCoreApplication>
#include <algorithm>
#include <utility>

namespace orbel {

namespace {

// How long the start of a late answer may wait for its rest; a frame's bytes follow each other
// within milliseconds.
constexpr std::uint32_t kFrameGapMs = 50;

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

std::uint32_t ModbusMaster::AnswerTimeoutMs() const {
    return std::clamp<std::uint32_t>(slowest_ / 2 * 3, kAnswerTimeoutMs, kLongestQueueMs);
}

std::uint32_t ModbusMaster::LateAnswerMs() const {
    return std::clamp<std::uint32_t>(slowest_ / 2 * 3, kLateAnswerMs, kLongestQueueMs);
}

void ModbusMaster::Answered(std::uint32_t afterMs, bool late) {
    // A late answer makes the time-out and the late window grow with it; answers in time let
    // them shrink back, an eighth at a time (an answer is seen at a tick: its time is no more
    // than a bound, which never makes them grow).
    if (late)
        slowest_ = std::max(slowest_, afterMs);
    else
        slowest_ = std::max(std::min(afterMs, slowest_), slowest_ - slowest_ / 8);
}

void ModbusMaster::Unexplained(const QByteArray& bytes, std::uint32_t now) {
    Stray(now);
    // A whole answer that answers nothing asked may be the late answer of a request the
    // master has stopped waiting for: the slave is slower than it thought.
    for (qsizetype at = 0; at + 5 <= bytes.size(); ++at) {
        if (static_cast<std::uint8_t>(bytes.at(at + 1)) != modbus::kReadHoldingRegisters) continue;
        const qsizetype length = 5 + static_cast<std::uint8_t>(bytes.at(at + 2));
        if (at + length > bytes.size() || !modbus::CrcOk(bytes.mid(at, length))) continue;
        Answered(LateAnswerMs() / 3 * 4, true);
        return;
    }
}

void ModbusMaster::ForgetWhenQuiet(std::uint32_t now) {
    const std::uint32_t window = LateAnswerMs();
    constexpr auto kLongest = static_cast<std::uint32_t>(kLongestQueueMs);
    const bool quiet = !strayAt_ || now - *strayAt_ >= window;
    if (quiet) strayAt_.reset();
    std::erase_if(owed_,
                  [now, quiet, window](const Sent& e) { return now - e.at >= (quiet ? window : kLongest); });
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
        Answered(now - late->at, true);
        received_.remove(0, late->request.AnswerLength());
        owed_.erase(late);
        modbus::Count(modbus::Fault::Late);
        Stray(now);
    }
}

void ModbusMaster::End(std::optional<modbus::Fault> fault, QByteArray answer, std::uint32_t now) {
    const Sent sent = *std::exchange(inFlight_, std::nullopt);
    if (!fault) Answered(now - sent.at, !sent.awaited);
    if (fault) {
        // Its answer may still come.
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
    const bool beginsLate = std::any_of(owed_.begin(), owed_.end(),
                                        [this](const Sent& e) { return Begins(e.request, received_); });
    if (inFlight_) {
        const modbus::Request& request = inFlight_->request;
        const bool inTime = now - inFlight_->at < AnswerTimeoutMs();
        const std::optional<modbus::Fault> fault =
            received_.isEmpty() ? modbus::Fault::Length : modbus::Check(request, received_);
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
    return true;
}

bool ModbusMaster::Send(const modbus::Request& request) {
    held_ = false;
    // An ended poll's reply belongs to its own tick.
    pollEnded_.reset();
    if (!Free() || !port_.IsOpen()) return false;
    if (Write(request, true)) return true;
    held_ = LooksOwed(request);
    return false;
}

ModbusMaster::Reply ModbusMaster::Take() {
    Settle();
    Reply reply;
    if (std::exchange(held_, false)) {
        reply.fault = modbus::Fault::Held;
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
