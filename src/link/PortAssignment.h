#pragma once
// The port users' numbers as the Ports menu and the port dialog show and set them, and the
// test of the defined ports.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace orbel {

class SerialPort;

// One Ports-menu item per port user, in the port host's order: the user's node text, " = ",
// the number or "Unassigned".
struct PortMenuEntry {
    int index = 0; // the port host's index of the user's port
    QString caption;
};
std::vector<PortMenuEntry> ListPortUsers();

// A typed port number: the number at the start of the text, 999 for any outside 1 to 998.
int TypedPortNumber(const QString& text);

// The port dialog's rows (port index, typed text, the row's label) applied top to bottom,
// duplicates included. A duplicate is reported in one message; false then.
struct PortRow {
    int index = 0;
    QString typed;
    QString label;
};
bool ApplyPortNumbers(const std::vector<PortRow>& rows);

// "Check Defined Ports": the numbers after "=" in the Ports menu's captions that name a port
// are opened one by one with a test port; the message lists the defined and the available
// ones. Returns the available numbers.
QStringList TestSerialPorts(const QStringList& captions, const QString& title);
// The test port (the program's is a line of the computer).
inline std::function<std::unique_ptr<SerialPort>()> gMakeTestPort;

} // namespace orbel
