#pragma once
// The port host (the "Serial Ports" window frmGreenLeaf shows it): the 33 serial ports of
// the system in fixed order, their defaults, which are shown, the robots' receive events
// into the receive buffer, the change of a port's number and the send dialog.
//
//   1 instruments bus (polled, no receive event)   2 basket-code reader
//   3-18 programming units of robots 1 to 16       19-33 external liftouts 1 to 15
//
// Port N is the device named by "Serial Port N" in "GlobalSettings.txt", else /dev/ttyS<N-1>.

#include "platform/SerialPort.h"

#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace orbel {

class ModelObject;
class ReceiveBuffer;
class clsProgrammer;

// The device of port number n (1 to 998); empty for any other number.
QString SerialDeviceOf(int n);
// The send dialog's conversion: the first "xon" (any case) becomes Chr(17), the first
// "xoff" Chr(19), then every "Chr(" code ")" the character of that code (0 to 255); other
// text, and a "Chr(" without a valid code or a ")", stay as typed.
QString ConvertSendText(const QString& typed);

class PortHost {
public:
    static constexpr int kPorts = 33;
    static constexpr int kInstruments = 1;
    static constexpr int kBarcode = 2;
    static constexpr int kFirstRobot = 3;    // robot 1
    static constexpr int kFirstLiftout = 19; // liftout 1
    static constexpr int kRobots = 16;
    static constexpr int kLiftouts = 15;

    // Makes the port of one index; the program's is a line of the computer.
    using PortFactory = std::function<std::unique_ptr<SerialPort>(int index)>;
    explicit PortHost(PortFactory factory = {}, ReceiveBuffer* buffer = nullptr);
    ~PortHost();
    PortHost(const PortHost&) = delete;
    PortHost& operator=(const PortHost&) = delete;

    // The port of an index (PCC), nullptr outside 1..33.
    SerialPort* PCC(int index) const;
    SerialPort* PortOfUnit(const clsProgrammer& unit) const { return PCC(unitIndex(unit)); }

    // A port's icon and label.
    struct Label {
        QString caption;
        QString toolTip;
        bool visible = false;
        bool openLook = false; // green and bold ("Refresh Info")
    };
    const Label& LabelOf(int index) const;
    QString RefreshInfoToolTip;

    // After a project is opened and when the window loads: numbers the external liftouts and
    // gives them their ports, shows the ports in use, sets captions and tooltips, and gives
    // each closed port the number its user holds.
    void RefreshControls();
    // "Refresh Info": the labels of open ports green and bold.
    void cmdBox_Click();
    // Receive event of robot n's port: only while the Logger runs, while its start reads the
    // units' lines or in Emulation Mode.
    void scRobotIncomingData(int robot);
    // Set by the Logger's start while it runs: the units' lines it opened are read behind its
    // boxes, so that their records keep the order they came in.
    bool ReadingForStart = false;
    // Asks for a new number of the port; true when it changed (0 gives 999).
    bool scChangePortNumber(int index, QString title);
    // The send dialog of the port.
    void scSendCharacter(int index, const QString& title);
    // The port's own settings, shown.
    void Configure(int index);

    // The ports of the port users in the order the Ports menu lists them: the external
    // liftouts, the robots, the instruments bus (unless values come from the instruments
    // file), the first basket-code reader.
    std::vector<int> PortUsers() const;
    // The tree node of a port's user, or nullptr.
    ModelObject* UserNode(int index) const;
    // The number the port's user holds (999 for none), or -1 for a port without user.
    int OwnerNumber(int index) const;
    // Gives the user the number (999 for one outside 1 to 998) and marks it assigned or not.
    void SetOwnerNumber(int index, int number);

private:
    static int unitIndex(const clsProgrammer& unit);
    ReceiveBuffer& Buffer();

    ReceiveBuffer* buffer_;
    std::array<std::unique_ptr<SerialPort>, kPorts + 1> ports_;
    std::array<Label, kPorts + 1> labels_;
};

// The program's port host, whose ports are lines of the computer.
PortHost& gPortHost();

} // namespace orbel
