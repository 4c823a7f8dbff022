/*
 * Keeps 33 serial ports in step with the model objects that use them. A fixed index ties each port
 * to its user: the constructor builds the ports, and RefreshControls rebuilds the liftout list and
 * copies the users' numbers to the closed ports. A change made by hand goes to the port first and
 * then to its user. Bytes from a robot's line travel from the port's Received signal through
 * scRobotIncomingData into the receive buffer. Users are looked up in the model's lists at each
 * call, so an index stands for a position in those lists and not for a fixed object.
 */
#include "link/PortHost.h"

#include "link/ReceiveBuffer.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/ModelTree.h"
#include "model/objects/clsAccessory.h"
#include "model/objects/clsBarCodeReader.h"
#include "model/objects/clsInstrumentsBus.h"
#include "model/objects/clsProgrammer.h"
#include "model/objects/clsRobot.h"
#include "platform/ErrorGuard.h"
#include "platform/LineBreak.h"
#include "platform/Prompter.h"
#include "platform/QtSerialPort.h"
#include "platform/TextFile.h"
#include "shell/GlobalSettings.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"

namespace orbel {

namespace {

// Brings the two ways of storing "no port" together: users may hold 0 or 999, and both come out as
// kNoPort, so callers have one value to test.
int Normalized(int number) {
    return SerialPort::Assigned(number) ? number : SerialPort::kNoPort;
}

// Only the first basket-code reader has a port here; further readers in the tree are ignored. Null
// when there is none, which callers must test.
clsBarCodeReader* FirstReader() {
    const std::vector<clsBarCodeReader*> readers =
        ObjectsOfClass<clsBarCodeReader>(clsBarCodeReader::kClassName, nullptr, true);
    return readers.empty() ? nullptr : readers.front();
}

// The index is ignored. The line gets the lookup function instead of a device name, because the
// port number that decides the device is set later and can change.
std::unique_ptr<SerialPort> ComputerLine(int) {
    return std::make_unique<QtSerialPort>(SerialDeviceOf);
}

} // namespace

QString SerialDeviceOf(int n) {
    if (!SerialPort::Assigned(n)) return {};
    // A setting that is empty or holds only blanks counts as not set, so the default applies: port
    // 1 is /dev/ttyS0, port 5 is /dev/ttyS4.
    const QString named = GetGlobalSetting(QStringLiteral("Serial Port %1").arg(n)).trimmed();
    if (!named.isEmpty()) return named;
    return QStringLiteral("/dev/ttyS%1").arg(n - 1);
}

// The words are replaced before the Chr() codes are read. "Chr(13)Xoff" first becomes "Chr(13)"
// followed by character 19, then the two characters 13 and 19.
QString ConvertSendText(const QString& typed) {
    QString s = typed;
    if (const qsizetype at = s.indexOf(QStringLiteral("xon"), 0, Qt::CaseInsensitive); at >= 0)
        s.replace(at, 3, QChar(17));
    if (const qsizetype at = s.indexOf(QStringLiteral("xoff"), 0, Qt::CaseInsensitive); at >= 0)
        s.replace(at, 4, QChar(19));
    const QString open = QStringLiteral("chr(");
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = s.indexOf(open, from, Qt::CaseInsensitive);
        if (at < 0) break;
        // The first ")" closes the code, so there is no nesting: in "chr(chr(65))" the code reads
        // as "chr(65", which is no number, and the whole text stays as typed.
        const qsizetype close = s.indexOf(QLatin1Char(')'), at + open.size());
        if (close < 0) break;
        bool ok = false;
        const int code = s.mid(at + open.size(), close - at - open.size()).trimmed().toInt(&ok);
        if (ok && code >= 0 && code <= 255) {
            s.replace(at, close - at + 1, QChar(code));
            // The search goes on behind the inserted character, so a character made by a code
            // never becomes part of another "chr(".
            from = at + 1;
        } else {
            // Text without a valid code is stepped over up to its ")". Without this the same
            // "chr(" would be found again and the loop would not end.
            from = close + 1;
        }
    }
    return s;
}

// An empty factory means the computer's own lines. Slot 0 of the arrays stays unused, so indexes
// run from 1 to 33 without conversion. Each port starts unassigned at the default baud rate;
// numbers come later from RefreshControls.
PortHost::PortHost(PortFactory factory, ReceiveBuffer* buffer) : buffer_(buffer) {
    if (!factory) factory = ComputerLine;
    for (int i = 1; i <= kPorts; ++i) {
        ports_[i] = factory(i);
        SerialPort* port = ports_[i].get();
        port->SetPortNumber(SerialPort::kNoPort);
        port->SetBaudRate(SerialPort::kDefaultBaud);
        // The instruments bus is polled; every other port raises its event at a record end.
        port->SetEventChar(i == kInstruments ? -1 : SerialPort::kRecordEnd);
        if (i >= kFirstRobot && i < kFirstRobot + kRobots) {
            const int robot = i - kFirstRobot + 1;
            // The port is also the connection's context object, so the connection ends with the
            // port. The handler keeps this pointer, so the host must stay at one address as long
            // as its ports live.
            QObject::connect(port, &SerialPort::Received, port, [this, robot] {
                Guard("serial port", [this, robot] { scRobotIncomingData(robot); });
            });
        }
        // The reader's port is read by the basket-code reader; the liftouts' ports receive
        // nothing the system uses.
    }
}

PortHost::~PortHost() = default;

SerialPort* PortHost::PCC(int index) const {
    return index >= 1 && index <= kPorts ? ports_[index].get() : nullptr;
}

// An index outside 1 to 33 gets a shared blank label, so the returned reference is valid for any
// index.
const PortHost::Label& PortHost::LabelOf(int index) const {
    static const Label none;
    return index >= 1 && index <= kPorts ? labels_[index] : none;
}

int PortHost::unitIndex(const clsProgrammer& unit) {
    return unit.PortIndex;
}

// The program's buffer is fetched at use and not in the constructor, so building a host does not
// touch it.
ReceiveBuffer& PortHost::Buffer() {
    return buffer_ ? *buffer_ : gReceiveBuffer();
}

// Three kinds of result: -1 when nobody uses the port, 999 when the user has no number, else 1 to
// 998. Callers depend on the difference, as -1 leaves a port alone while 999 unassigns it.
int PortHost::OwnerNumber(int index) const {
    if (index == kInstruments) return gInstallation ? Normalized(gInstrumentsPort.PortNumber) : -1;
    if (index == kBarcode) {
        const clsBarCodeReader* reader = FirstReader();
        return reader ? Normalized(reader->PortNumber) : -1;
    }
    if (index >= kFirstRobot && index < kFirstRobot + kRobots) {
        const std::vector<clsRobot*> robots = gRobots.Objects();
        // The index becomes a position in the robot list: index 5 is position 2, the third robot.
        // A robot without a programming unit counts as no user.
        const std::size_t k = static_cast<std::size_t>(index - kFirstRobot);
        if (k >= robots.size() || !robots[k]->Programmer()) return -1;
        const clsProgrammer* unit = robots[k]->Programmer();
        // The number counts only while the unit is marked assigned; a number left in an unmarked
        // unit reads as 999.
        return unit->PortAssigned ? Normalized(unit->PortNumber) : SerialPort::kNoPort;
    }
    const std::vector<clsAccessory*> liftouts = gExternalLiftouts.Objects();
    const std::size_t k = static_cast<std::size_t>(index - kFirstLiftout);
    // The index is tested before the position is used, because an index below 19 would wrap to a
    // huge unsigned value in the cast.
    if (index < kFirstLiftout || k >= liftouts.size()) return -1;
    return liftouts[k]->PortAssigned ? Normalized(liftouts[k]->PortNumber) : SerialPort::kNoPort;
}

// Liftouts beyond the fifteenth and robots beyond the sixteenth are left out, since they have no
// port. The liftouts come from the list RefreshControls fills, so that must have run for the
// current project.
std::vector<int> PortHost::PortUsers() const {
    std::vector<int> out;
    const std::size_t liftouts = gExternalLiftouts.Objects().size();
    for (std::size_t k = 0; k < liftouts && k < static_cast<std::size_t>(kLiftouts); ++k)
        out.push_back(kFirstLiftout + static_cast<int>(k));
    const std::size_t robots = gRobots.Objects().size();
    for (std::size_t k = 0; k < robots && k < static_cast<std::size_t>(kRobots); ++k)
        out.push_back(kFirstRobot + static_cast<int>(k));
    if (!gUseInstrumentsFile && gInstrumentsBus.get()) out.push_back(kInstruments);
    if (FirstReader()) out.push_back(kBarcode);
    return out;
}

// For a robot this is the robot itself, although the number is held by its programming unit.
ModelObject* PortHost::UserNode(int index) const {
    if (index == kInstruments) return gInstrumentsBus.get();
    if (index == kBarcode) return FirstReader();
    if (index >= kFirstRobot && index < kFirstRobot + kRobots) {
        const std::vector<clsRobot*> robots = gRobots.Objects();
        const std::size_t k = static_cast<std::size_t>(index - kFirstRobot);
        return k < robots.size() ? robots[k] : nullptr;
    }
    const std::vector<clsAccessory*> liftouts = gExternalLiftouts.Objects();
    const std::size_t k = static_cast<std::size_t>(index - kFirstLiftout);
    return index >= kFirstLiftout && k < liftouts.size() ? liftouts[k] : nullptr;
}

// Changes only the user's record and not the port, so the caller sets the port itself. For "none"
// a programming unit stores 999 and the other users 0; OwnerNumber reads both as 999. A port
// without a user is passed over silently.
void PortHost::SetOwnerNumber(int index, int number) {
    const bool assigned = SerialPort::Assigned(number);
    if (index == kInstruments) {
        gInstrumentsPort.PortNumber = assigned ? number : 0;
        if (clsInstrumentsBus* bus = gInstrumentsBus.get()) bus->PortAssigned = assigned;
    } else if (index == kBarcode) {
        if (clsBarCodeReader* reader = FirstReader()) {
            reader->PortNumber = assigned ? number : 0;
            reader->PortAssigned = assigned;
        }
    } else if (index >= kFirstRobot && index < kFirstRobot + kRobots) {
        const std::vector<clsRobot*> robots = gRobots.Objects();
        const std::size_t k = static_cast<std::size_t>(index - kFirstRobot);
        if (k < robots.size())
            if (clsProgrammer* unit = robots[k]->Programmer()) {
                unit->PortNumber = Normalized(number);
                unit->PortAssigned = assigned;
            }
    } else {
        const std::vector<clsAccessory*> liftouts = gExternalLiftouts.Objects();
        const std::size_t k = static_cast<std::size_t>(index - kFirstLiftout);
        if (index >= kFirstLiftout && k < liftouts.size()) {
            liftouts[k]->PortNumber = assigned ? number : 0;
            liftouts[k]->PortAssigned = assigned;
        }
    }
}

// The order matters: the liftout list is rebuilt first, because the labels and the numbers read
// through OwnerNumber at the end both depend on it.
void PortHost::RefreshControls() {
    // 1. The external liftouts, in tree order, numbered with their ports.
    gExternalLiftouts.Clear();
    int n = 0;
    // Without a project tree the list stays empty and no liftout label is shown.
    if (gNodes().Root())
        for (clsAccessory* a : ObjectsOfClass<clsAccessory>(QStringLiteral("Accessory"), nullptr, true,
                                                            QStringLiteral("External Liftout"))) {
            ++n;
            // Liftout 1 gets port 19 and liftout 15 port 33; the sixteenth still gets its index
            // and a place in the list, but port 0.
            a->LiftoutIndex = n;
            // Beyond the fifteenth a liftout has no port.
            a->PortControl = n <= kLiftouts ? kFirstLiftout - 1 + n : 0;
            gExternalLiftouts.Add(a);
        }
    // 2. The ports in use.
    for (Label& l : labels_)
        l.visible = false;
    if (FirstReader()) labels_[kBarcode].visible = true;
    labels_[kInstruments].visible = !gUseInstrumentsFile;
    const int robots = std::min(gRobots.Count(), kRobots);
    for (int r = 1; r <= robots; ++r)
        labels_[kFirstRobot - 1 + r].visible = true;
    for (int l = 1; l <= std::min(n, kLiftouts); ++l)
        labels_[kFirstLiftout - 1 + l].visible = true;
    // 3. Captions and tooltips.
    const QString tip = Translate(QStringLiteral("Left click to send XON [Chr(17)] on the serial port")) +
                        QStringLiteral(" - ") + Translate(QStringLiteral("Right click to see properties"));
    labels_[kInstruments].caption = Translate(QStringLiteral("Instruments"));
    labels_[kBarcode].caption = Translate(QStringLiteral("Barcode"));
    const QString robot = Translate(QStringLiteral("Robot"));
    const QString liftout = Translate(QStringLiteral("Liftout"));
    // The letter follows the position: robot 1 is "A" and robot 16 "P". Captions are set for
    // hidden labels too.
    for (int i = 0; i < kRobots; ++i)
        labels_[kFirstRobot + i].caption = robot + QLatin1Char(' ') + QChar(QLatin1Char('A').unicode() + i);
    for (int i = 0; i < kLiftouts; ++i)
        labels_[kFirstLiftout + i].caption =
            liftout + QLatin1Char(' ') + QChar(QLatin1Char('A').unicode() + i);
    for (int i = 1; i <= kPorts; ++i)
        labels_[i].toolTip = tip;
    RefreshInfoToolTip = Translate(QStringLiteral("When a port is opened, its description is green"));
    // The users' numbers, kept with the project, go to their closed ports.
    for (int i = 1; i <= kPorts; ++i) {
        const int number = OwnerNumber(i);
        // An open port keeps its number, as its line is in use. A user without a number passes 999
        // on, which clears what an earlier project left in the port.
        if (number >= 0 && !ports_[i]->IsOpen()) ports_[i]->SetPortNumber(number);
    }
}

// The look is a snapshot: a port opened or closed afterwards shows it only after the next call.
void PortHost::cmdBox_Click() {
    for (int i = 1; i <= kPorts; ++i)
        labels_[i].openLook = ports_[i]->IsOpen();
}

void PortHost::scRobotIncomingData(int robot) {
    // Outside these three states the bytes are not read here at all; they are neither taken from
    // the port nor added to the buffer.
    if (!gLoggerRunning && !gEmulatorMode && !ReadingForStart) return;
    const std::vector<clsRobot*> robots = gRobots.Objects();
    if (robot < 1 || static_cast<std::size_t>(robot) > robots.size()) return;
    const clsProgrammer* unit = robots[static_cast<std::size_t>(robot) - 1]->Programmer();
    // The port is found through the unit's own PortIndex and not from the robot number of the
    // event.
    SerialPort* port = unit ? PortOfUnit(*unit) : nullptr;
    if (!port || !port->IsOpen() || port->BytesWaiting() == 0) return;
    // Takes all waiting bytes at once and tags them with the robot number, which tells the
    // buffer's reader whose they are.
    Buffer().AddToBuffer(port->ReadAll(), robot);
}

bool PortHost::scChangePortNumber(int index, QString title) {
    SerialPort* port = PCC(index);
    if (!port) return false;
    if (title.isEmpty()) title = Translate(QStringLiteral("Change Port Number"));
    const int present = port->PortNumber();
    const QString answer =
        InputBoxEx(Translate(QStringLiteral("Change Port Number")), title, QString::number(present))
            .value_or(QString());
    // Tested after the box, so the message can name the present and the wanted number, and a port
    // opened while the box was up is refused too. Cancelling the box on an open port also brings
    // this message.
    if (port->IsOpen()) {
        MsgBox(Translate(QStringLiteral("Operation not valid while port is open!")), MsgButtons::OK,
               MsgIcon::Exclamation,
               Translate(QStringLiteral("Port Number")) + QLatin1Char(' ') + QString::number(present) +
                   QStringLiteral(" > ") + answer);
        return false;
    }
    if (answer.isEmpty()) return false;
    const QString notChanged = QStringLiteral("The port number was not changed!");
    bool numeric = false;
    int number = answer.trimmed().toInt(&numeric);
    // Text that is no whole number, or too large for an int, fails the conversion and ends here
    // with negative numbers and the number already set. The upper limit is left to SetPortNumber.
    if (!numeric || number <= -1 || number == present) {
        MsgBox(notChanged, MsgButtons::OK, MsgIcon::Exclamation, title);
        return false;
    }
    if (number == 0) number = SerialPort::kNoPort;
    QString why;
    // The port takes the number first and its user only after that succeeds, so a refused number
    // leaves both as they were.
    if (!port->SetPortNumber(number, &why)) {
        MsgBox(notChanged + kCrLf + why, MsgButtons::OK, MsgIcon::Exclamation, title);
        return false;
    }
    SetOwnerNumber(index, number);
    return true;
}

void PortHost::scSendCharacter(int index, const QString& title) {
    SerialPort* port = PCC(index);
    if (!port) return;
    bool openedHere = false;
    QString reason;
    if (!port->IsOpen()) {
        const int number = port->PortNumber();
        // Opening is tried only with a usable number, so the message can tell a port that would
        // not open from one that is unassigned.
        if (number != 0 && number != SerialPort::kNoPort) {
            openedHere = port->Open();
            if (!openedHere)
                reason = Translate(QStringLiteral("Could not open port")) + QLatin1Char(' ') +
                         QString::number(number);
        } else {
            reason = Translate(QStringLiteral("Unassigned")) + QLatin1Char(' ') +
                     Translate(QStringLiteral("Port"));
        }
    }
    if (!port->IsOpen()) {
        MsgBox(reason + kCrLf + QStringLiteral("Could not send XOn"), MsgButtons::OK, MsgIcon::Exclamation,
               title);
        return;
    }
    // Closes the port on every way out of the dialog, whether cancelled, refused, failed or sent,
    // but only if it was opened here. A port that was already open stays open for its other users.
    struct CloseAgain {
        SerialPort* port;
        bool opened;
        ~CloseAgain() {
            if (opened) port->Close();
        }
    } closeAgain{port, openedHere};

    const QString prompt =
        Translate(QStringLiteral("Enter characters to be sent to")) + QLatin1Char(' ') + title + kCrLf +
        Translate(
            QStringLiteral("For nonprintable characters use Chr(ASCII), eg Chr(13) for carriage return.")) +
        kCrLf + Translate(QStringLiteral("Use 'Xon' as alternative to Chr(17) and 'Xoff' for Chr(19)"));
    const QString typed = InputBoxEx(prompt, title, QStringLiteral("Xon")).value_or(QString());
    if (typed.isEmpty()) return;
    const QString converted = ConvertSendText(typed);
    // Shows the converted text and, in brackets, what was typed, because a control character such
    // as Chr(17) cannot be read in a message.
    const QString question = Translate(QStringLiteral("Send string")) + QStringLiteral(" '") + converted +
                             QStringLiteral("' (") + typed + QStringLiteral(")?");
    QString text = question;
    if (gLoggerRunning)
        text += kCrLf + kCrLf + Translate(QStringLiteral("WARNING")) + kCrLf +
                Translate(
                    QStringLiteral("Sending characters might interfere with the operation of the machine!")) +
                kCrLf +
                Translate(QStringLiteral("It is recommended that you do not send character unless you are "
                                         "sure of what you are doing.")) +
                kCrLf + Translate(QStringLiteral("Are you sure?"));
    if (MsgBox(text, MsgButtons::YesNo, MsgIcon::Question, title, gLoggerRunning ? 2 : 1) != MsgResult::Yes)
        return;
    // With the Logger running and TrapErrors() true, a second box repeats the whole question and
    // warning, and anything but OK ends the dialog with nothing sent.
    if (gLoggerRunning && TrapErrors() &&
        MsgBox(Translate(QStringLiteral("Please confirm!")) + kCrLf + kCrLf + text, MsgButtons::OKCancel,
               MsgIcon::Question, title, 2) != MsgResult::OK)
        return;
    const QString shown =
        QStringLiteral(" '") + converted + QStringLiteral("' (") + typed + QStringLiteral(")");
    // A refused write is said, never reported as sent.
    if (!port->Write(QByteArrayView(EncodeCp1252(converted)))) {
        // The port's error text is read here, before the port is closed again on return.
        MsgBox(Translate(QStringLiteral("Could not send")) + shown + kCrLf + port->ErrorText(),
               MsgButtons::OK, MsgIcon::Exclamation, title);
        return;
    }
    if (TrapErrors())
        MsgBox(Translate(QStringLiteral("Sent")) + shown, MsgButtons::OK, MsgIcon::Information, title);
}

void PortHost::Configure(int index) {
    SerialPort* port = PCC(index);
    if (!port) return;
    const int number = port->PortNumber();
    QString text = Translate(QStringLiteral("Port")) + QLatin1Char(' ') + QString::number(number);
    // The device is named only for a number from 1 to 998, giving for example "Port 3 =
    // /dev/ttyS2"; for any other number SerialDeviceOf returns an empty text.
    if (SerialPort::Assigned(number)) text += QStringLiteral(" = ") + SerialDeviceOf(number);
    text += kCrLf + QString::number(port->BaudRate()) +
            QStringLiteral(" baud, 8 data bits, no parity, 1 stop bit");
    text +=
        kCrLf + (port->IsOpen() ? Translate(QStringLiteral("Open")) : Translate(QStringLiteral("Closed")));
    MsgBox(text, MsgButtons::OK, MsgIcon::Information, LabelOf(index).caption);
}

// The first call builds the host with the computer's lines and the program's receive buffer; later
// calls return the same one.
PortHost& gPortHost() {
    // Loaded once for the run (never destroyed: its lines must not outlast the application
    // object at exit).
    static PortHost* host = new PortHost();
    return *host;
}

} // namespace orbel
