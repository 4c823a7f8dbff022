#include "link/ModbusMaster.h"

#include "platform/Scheduler.h"
#include "platform/SerialPort.h"

#include <QCoreApplication>
#include <algorithm>
#include <utility>

namespace orbel {

ModbusMaster::ModbusMaster(SerialPort& port) : QObject(&port), port_(port) {}

ModbusMaster& ModbusMaster::Of(SerialPort& port) {
    if (auto* master = port.findChild<ModbusMaster*>(QString(), Qt::FindDirectChildrenOnly)) return *master;
    return *new ModbusMaster(port);
}

bool ModbusMaster::Send(const modbus::Request& request) {
    held_ = false;
    const std::uint32_t now = timeGetTime();
    // Late bytes of an earlier exchange answer nothing asked now. A request still in flight
    // (a synchronous read sets a poll aside) ends with them: answered when they are its answer.
    const QByteArray waiting = port_.ReadAll();
    bool answered = false;
    if (inFlight_) {
        const Sent setAside = *std::exchange(inFlight_, std::nullopt);
        answered = !modbus::Check(setAside.request, waiting);
        if (answered)
            Answered(setAside);
        else
            Unanswered(setAside);
    }
    if (!waiting.isEmpty() && !answered) Stray(now);
    ForgetWhenQuiet(now);
    if (!port_.IsOpen()) return false;
    // The late answer of the same read again would carry the same registers: only another read
    // of the device, whose answer it would fit, waits.
    const bool fits = std::any_of(unanswered_.begin(), unanswered_.end(), [&request](const Sent& e) {
        return e.request.address == request.address && e.request.count == request.count &&
               e.request.first != request.first;
    });
    if (fits) {
        held_ = true;
        return false;
    }
    if (!port_.Write(request.Frame())) return false;
    inFlight_ = Sent{request, now};
    return true;
}

namespace {

bool SameRequest(const modbus::Request& a, const modbus::Request& b) {
    return a.address == b.address && a.first == b.first && a.count == b.count;
}

} // namespace

void ModbusMaster::Unanswered(const Sent& sent) {
    // The same read again stands for both: its answer carries the same registers, and the
    // later one's answer comes last.
    std::erase_if(unanswered_, [&sent](const Sent& e) { return SameRequest(e.request, sent.request); });
    unanswered_.push_back(sent);
}

void ModbusMaster::Answered(const Sent& sent) {
    // While the same read asked earlier is unanswered, the answer taken may be that read's
    // late one: this read's own answer may then still come.
    const bool twin = std::any_of(unanswered_.begin(), unanswered_.end(),
                                  [&sent](const Sent& e) { return SameRequest(e.request, sent.request); });
    if (twin) Unanswered(sent);
}

void ModbusMaster::Stray(std::uint32_t now) {
    strayAt_ = now;
}

void ModbusMaster::ForgetWhenQuiet(std::uint32_t now) {
    constexpr auto kWindow = static_cast<std::uint32_t>(kLateAnswerMs);
    if (strayAt_ && now - *strayAt_ < kWindow) return;
    strayAt_.reset();
    std::erase_if(unanswered_, [now](const Sent& e) { return now - e.at >= kWindow; });
}

bool ModbusMaster::LateAnswer(const QByteArray& bytes) const {
    return std::any_of(unanswered_.begin(), unanswered_.end(), [&bytes](const Sent& e) {
        const int length = e.request.AnswerLength();
        return bytes.size() >= length && !modbus::Check(e.request, bytes.left(length));
    });
}

ModbusMaster::Reply ModbusMaster::Take() {
    Reply reply;
    reply.answer = port_.ReadAll();
    if (std::exchange(held_, false)) {
        if (LateAnswer(reply.answer)) modbus::Count(modbus::Fault::Late);
        reply.fault = modbus::Fault::Held;
    } else if (!inFlight_) {
        reply.fault = modbus::Fault::Length;
    } else {
        const Sent sent = *std::exchange(inFlight_, std::nullopt);
        reply.fault = modbus::Check(sent.request, reply.answer);
        if (reply.fault && LateAnswer(reply.answer)) reply.fault = modbus::Fault::Late;
        if (reply.fault)
            Unanswered(sent);
        else
            Answered(sent);
    }
    if (reply.fault) {
        if (!reply.answer.isEmpty()) Stray(timeGetTime());
        modbus::Count(*reply.fault);
        reply.answer.clear();
    } else {
        ++modbus::gFaults().taken;
    }
    return reply;
}

std::optional<QByteArray> ModbusMaster::Transact(const modbus::Request& request, int waitMs) {
    if (busy_ || !port_.IsOpen()) return std::nullopt;
    busy_ = true;
    std::optional<QByteArray> answer;
    if (Send(request)) {
        const std::uint32_t start = timeGetTime();
        while (port_.IsOpen() && port_.BytesWaiting() < request.AnswerLength() &&
               timeGetTime() - start < static_cast<std::uint32_t>(waitMs)) {
            // The line's bytes arrive through the event loop; the wait is the read's own time-out.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            gScheduler().Sleep(5);
        }
        Reply reply = Take();
        if (reply.Ok()) answer = std::move(reply.answer);
    } else if (held_) {
        Take();
    }
    busy_ = false;
    return answer;
}

} // namespace orbel
