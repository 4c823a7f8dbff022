#pragma once
// Instrument polling: one timer (tmrInstruments) serves one instrument per tick, from the
// instruments bus (the answer to the previous request is decoded, then the next instrument is
// asked), from the instruments XML file, for "Instruments.txt" of an emulated line, or with
// simulated values. A cycle is an ordered list of the bus instruments by poll key; an empty
// cycle makes a new one.

#include "link/InstrumentTimer.h"
#include "model/objects/ModelObject.h"

#include <QString>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace orbel {

class SerialPort;
class clsInstrument;

// What polling asks of the windows; empty hooks do nothing.
struct InstrumentPollingHooks {
    std::function<void(bool on)> showPanel;          // status panel "Instruments": inset while on
    std::function<void(bool checked)> checkSimulate; // the check of "Simulate Instruments"
    std::function<void()> enableControls;            // the menu states recomputed
    std::function<void()> readInstrumentsFile;       // values from the instruments XML file
    std::function<void()> writeInstrumentsTextFile;  // "Instruments.txt" of an emulated line
    std::function<void(bool start)> registerValues;  // the registration of instrument values
};

class InstrumentPolling {
public:
    // timer: the seam the run-time clock takes over; bus: the instruments-bus port.
    InstrumentPolling(InstrumentTimer* timer, SerialPort* bus);
    ~InstrumentPolling();
    InstrumentPolling(const InstrumentPolling&) = delete;
    InstrumentPolling& operator=(const InstrumentPolling&) = delete;

    InstrumentPollingHooks hooks;
    InstrumentTimer& Timer() const { return *timer_; }
    SerialPort* Bus() const { return bus_; }
    void SetBus(SerialPort* bus) { bus_ = bus; }

    // The key of an instrument in a cycle. On the real bus one request serves a key: the
    // address, and for a multi-channel unit the group of four channels; with values from a
    // file or in a simulation every instrument number is its own key.
    static QString PollKey(const clsInstrument& instrument, bool byNumber);
    bool KeysByNumber() const;

    // The present cycle, first entry next.
    std::vector<std::pair<QString, ObjectRef<clsInstrument>>> PollInstruments;
    bool haveCycle = false;
    ObjectRef<clsInstrument> gPolledInstrument;
    // Polling switched on (the status panel shows it inset).
    bool PanelOn() const { return panelOn_; }

    void NewLoop();
    // Serves the first instrument of the cycle; false when it stays first, as the line is kept
    // for the answer of an earlier request (or the cycle is empty).
    bool PollOneInstrument();
    void SimulateInstrument(clsInstrument& instrument);
    // Switches polling on or off; see the status panel and the Logger's start and stop.
    bool StartPollingInstruments(bool start, bool startingLogger);
    // "Simulate Instruments" toggled.
    void mnuSimulateInstruments_Click();
    // The tick.
    void tmrInstruments_Timer();
    // Reads what the bus received for the polled instrument, then polls the next one.
    void scReadPreviousAndPollNewInstrument();
    // Takes the instrument out of the present cycle; false when it was not in it.
    bool TakeFromCycle(clsInstrument* instrument);

private:
    void EmptyNonManualValues();
    void SetPanel(bool on);
    InstrumentTimer* timer_;
    SerialPort* bus_;
    bool panelOn_ = false;
    int savedInterval_ = 0;
};

// The program's polling, on the instruments port of the port host.
InstrumentPolling& gInstrumentPolling();

} // namespace orbel
