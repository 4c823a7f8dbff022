#include "link/InstrumentPolling.h"

#include "link/InstrumentFamilies.h"
#include "link/ModbusMaster.h"
#include "link/ModbusRtu.h"
#include "link/PortHost.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/clsInstrument.h"
#include "model/objects/clsInstrumentsBus.h"
#include "platform/LineBreak.h"
#include "platform/ProfilingCounters.h"
#include "platform/Prompter.h"
#include "platform/Random.h"
#include "platform/SerialPort.h"
#include "shell/ProjectSettings.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"

#include <QSet>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace orbel {

namespace {

std::vector<clsInstrument*> BusInstruments() {
    std::vector<clsInstrument*> out;
    for (ModelObject* o : GetBusInstruments())
        if (auto* i = dynamic_cast<clsInstrument*>(o)) out.push_back(i);
    return out;
}

} // namespace

InstrumentPolling::InstrumentPolling(InstrumentTimer* timer, SerialPort* bus) : timer_(timer), bus_(bus) {
    timer_->SetHandler([this] { tmrInstruments_Timer(); });
}

InstrumentPolling::~InstrumentPolling() {
    timer_->SetEnabled(false);
    timer_->SetHandler({});
}

QString InstrumentPolling::PollKey(const clsInstrument& instrument, bool byNumber) {
    if (!byNumber && instrument.FamilyName == QLatin1String("TDA04/08")) {
        // One answer carries four channels: the unit's address and the group's first channel.
        const int group = InstrumentChannel(instrument) <= 4 ? 1 : 5;
        return QString::number(InstrumentAddress(instrument)) + QLatin1Char(':') + QString::number(group) +
               QLatin1Char('K');
    }
    const double number = static_cast<double>(instrument.InstrumentNumber);
    // A whole number below 10^7 is written by %g alike, without its cost: this runs for every
    // instrument of every poll cycle.
    if (number == std::floor(number) && std::abs(number) < 1e7 && !(number == 0 && std::signbit(number)))
        return QString::number(static_cast<qint64>(number)) + QLatin1Char('K');
    return QString::number(number, 'g', 7) + QLatin1Char('K');
}

bool InstrumentPolling::KeysByNumber() const {
    return (gUseInstrumentsFile && (gLoggerRunning || gEmulatorMode)) || gSimulation;
}

void InstrumentPolling::NewLoop() {
    PollInstruments.clear();
    haveCycle = true;
    const bool byNumber = KeysByNumber();
    // One poll per key. A line has a hundred instruments and more, and instruments sharing a
    // key (unnumbered ones all do) make a cycle of one poll: this runs at nearly every poll
    // then, so a key already seen is told by its number before any text is made.
    QSet<QString> keys;
    QSet<quint64> numbers;
    for (clsInstrument* i : BusInstruments()) {
        if (i->Manual) {
            i->SetValue(i->Value());
            continue;
        }
        const bool grouped = !byNumber && i->FamilyName == QLatin1String("TDA04/08");
        quint64 number = 0;
        if (grouped) {
            number = (quint64{1} << 63) | (static_cast<quint64>(static_cast<quint32>(InstrumentAddress(*i))) << 8) |
                     (InstrumentChannel(*i) <= 4 ? 1u : 5u);
        } else {
            std::uint32_t bits = 0;
            static_assert(sizeof bits == sizeof i->InstrumentNumber);
            std::memcpy(&bits, &i->InstrumentNumber, sizeof bits);
            number = bits;
        }
        if (numbers.contains(number)) continue;
        numbers.insert(number);
        QString key = PollKey(*i, byNumber);
        if (keys.contains(key)) continue;
        keys.insert(key);
        PollInstruments.emplace_back(std::move(key), i);
    }
}

bool InstrumentPolling::TakeFromCycle(clsInstrument* instrument) {
    const auto it =
        std::find_if(PollInstruments.begin(), PollInstruments.end(),
                     [instrument](const auto& entry) { return entry.second.get() == instrument; });
    if (it == PollInstruments.end()) return false;
    PollInstruments.erase(it);
    return true;
}

bool InstrumentPolling::PollOneInstrument() {
    if (PollInstruments.empty()) NewLoop();
    if (PollInstruments.empty()) {
        timer_->SetEnabled(false);
        return false;
    }
    clsInstrument* instrument = PollInstruments.front().second.get();
    InstrumentFamily* family = instrument ? instrument->Family() : nullptr;
    const bool controller = instrument && (instrument->FamilyName == QLatin1String("TLK43") ||
                                           instrument->FamilyName == QLatin1String("THP94"));
    // While the line is kept for the answer of an earlier request, no request goes out: the
    // instrument stays first and is asked at a later tick.
    const bool asks = family && !(instrument->Manual && controller) && !gSimulateInstruments &&
                      dynamic_cast<ModbusFamily*>(family);
    if (asks && bus_ && bus_->IsOpen() && !ModbusMaster::Of(*bus_).Free()) {
        ++modbus::gFaults().waited;
        return false;
    }
    PollInstruments.erase(PollInstruments.begin());
    gPolledInstrument.reset();
    if (!family) return true;
    if (instrument->Manual && controller) {
        instrument->SetValue(instrument->Value());
    } else if (!gSimulateInstruments) {
        gPolledInstrument = instrument;
        family->Control = bus_;
        if (auto* modbus = dynamic_cast<ModbusFamily*>(family)) modbus->PollTimer = timer_;
        family->RefreshInstrument(*instrument);
    } else {
        SimulateInstrument(*instrument);
    }
    return true;
}

void InstrumentPolling::SimulateInstrument(clsInstrument& instrument) {
    const double low = instrument.ThresholdMin().value_or(0);
    double range = instrument.ThresholdMax().value_or(0) - low;
    if (range == 0) range = 100;
    const double r = gRandom().Next();
    const double deviation = range * gSimulationErrorPercent * (r - 0.5) / 100.0;
    instrument.SetValue(low + range / 2 + deviation);
}

void InstrumentPolling::EmptyNonManualValues() {
    for (ModelObject* o : GetInstruments())
        if (auto* i = dynamic_cast<clsInstrument*>(o); i && !i->Manual) i->SetValue(std::nullopt);
}

void InstrumentPolling::SetPanel(bool on) {
    panelOn_ = on;
    if (hooks.showPanel) hooks.showPanel(on);
}

bool InstrumentPolling::StartPollingInstruments(bool start, bool startingLogger) {
    if (gUseInstrumentsFile) {
        timer_->SetEnabled(start);
        return false;
    }
    bool started = false;
    bool panel = panelOn_;
    if (clsInstrumentsBus* bus = gInstrumentsBus.get()) {
        if (gSimulateInstruments) mnuSimulateInstruments_Click();
        const int number = gInstrumentsPort.PortNumber;
        const bool assigned = bus->PortAssigned && SerialPort::Assigned(number);
        if (start && !assigned) {
            QString text = Translate(QStringLiteral("Port")) + QLatin1Char(' ') +
                           Translate(QStringLiteral("Unassigned"));
            if (gOrbelMode)
                text += kCrLf + Translate(QStringLiteral("Orbel Mode detected")) + QStringLiteral(": ") +
                        Translate(QStringLiteral("Instruments will be simulated"));
            MsgBox(text, MsgButtons::OK, MsgIcon::Exclamation, bus->Text());
            if (gOrbelMode) {
                if (!gSimulateInstruments) mnuSimulateInstruments_Click();
                panel = true;
                if (hooks.registerValues) hooks.registerValues(true);
            }
        } else if (start) {
            if (bus_ && !bus_->IsOpen()) bus_->SetPortNumber(number);
            if (!bus_ || !bus_->Open()) {
                MsgBox(Translate(QStringLiteral("Could not open port")) + QLatin1Char(' ') +
                           QString::number(number) + kCrLf + kCrLf +
                           Translate(QStringLiteral("Enter in Supervisor Mode and check port settings!")),
                       MsgButtons::OK, MsgIcon::Exclamation, bus->Text());
                panel = false;
            } else {
                // Every driver's synchronous read holds this timer while it waits.
                for (InstrumentFamily* family : gFamilies().Objects())
                    if (auto* driver = dynamic_cast<ModbusFamily*>(family)) {
                        driver->Control = bus_;
                        driver->PollTimer = timer_;
                    }
                timer_->SetInterval(gInstrumentsTimerInterval);
                timer_->SetEnabled(true);
                if (hooks.registerValues) hooks.registerValues(true);
                panel = true;
                started = true;
                SetPanel(true);
                PollOneInstrument();
            }
        } else {
            if (assigned) {
                timer_->SetEnabled(false);
                if (bus_) bus_->Close();
                EmptyNonManualValues();
                if (hooks.registerValues) hooks.registerValues(false);
            }
            panel = false;
        }
    }
    SetPanel(panel);
    return startingLogger || started;
}

void InstrumentPolling::mnuSimulateInstruments_Click() {
    if (gLoggerRunning) return;
    gSimulateInstruments = !gSimulateInstruments;
    const bool on = gSimulateInstruments;
    if (hooks.checkSimulate) hooks.checkSimulate(on);
    if (on) {
        // The simulated cycle starts at the first instrument of the installation as it is now,
        // never with what is left of an earlier cycle (perhaps of another installation).
        PollInstruments.clear();
        savedInterval_ = timer_->Interval();
        if (gUseInstrumentsFile && !gEmulatorMode) timer_->SetInterval(300);
        timer_->SetEnabled(true);
        tmrInstruments_Timer();
    } else {
        timer_->SetEnabled(panelOn_);
        EmptyNonManualValues();
    }
    for (ModelObject* o : GetInstruments())
        if (auto* i = dynamic_cast<clsInstrument*>(o)) i->CheckInstrument();
    if (gUseInstrumentsFile && !gEmulatorMode && !on && savedInterval_ > 0)
        timer_->SetInterval(savedInterval_);
    if (hooks.enableControls) hooks.enableControls();
}

void InstrumentPolling::tmrInstruments_Timer() {
    CpuTimeScope scope(CpuCounter::Instruments);
    if (!gUseInstrumentsFile) {
        scReadPreviousAndPollNewInstrument();
    } else if (gLoggerRunning) {
        if (hooks.readInstrumentsFile) hooks.readInstrumentsFile();
    } else if (gEmulatorMode) {
        if (hooks.writeInstrumentsTextFile) hooks.writeInstrumentsTextFile();
    } else if (gSimulation) {
        scReadPreviousAndPollNewInstrument();
    }
}

void InstrumentPolling::scReadPreviousAndPollNewInstrument() {
    // A synchronous read waits for its answer on the bus: its exchange is not to be broken
    // into; the poll goes on at a later tick.
    if (bus_ && ModbusMaster::Of(*bus_).Busy()) return;
    clsInstrument* polled = gPolledInstrument.get();
    if (polled && !polled->Manual && bus_) {
        if (!bus_->IsOpen()) {
            if (SerialPort::Assigned(gInstrumentsPort.PortNumber))
                bus_->SetPortNumber(gInstrumentsPort.PortNumber);
            bus_->Open();
        }
        if (bus_->IsOpen()) {
            InstrumentFamily* family = polled->Family();
            if (auto* driver = dynamic_cast<ModbusFamily*>(family)) {
                // Only the answer to the request in flight counts as a value. While it may
                // still come in time the line is kept for it, and the next poll waits.
                const ModbusMaster::Reply reply = ModbusMaster::Of(*bus_).Take();
                if (reply.pending) {
                    ++modbus::gFaults().waited;
                    return;
                }
                gPolledInstrument.reset();
                driver->ApplyAnswer(*polled, reply.answer, reply.fault);
            } else if (family) {
                family->InstrumentValue(*polled, bus_->ReadAll());
            }
        }
    }
    PollOneInstrument();
}

InstrumentPolling& gInstrumentPolling() {
    // Made once for the run, on the port host's instruments port (never destroyed, as the
    // port host).
    static SchedulerInstrumentTimer* timer = new SchedulerInstrumentTimer();
    static InstrumentPolling* polling = new InstrumentPolling(timer, gPortHost().PCC(PortHost::kInstruments));
    return *polling;
}

} // namespace orbel
