#pragma once
// The basket-code reader's readings: the label after the last STX of what the reader's port
// received (or of a reading made up in simulation), optionally replaced by a line of the label
// associations file; the two digits at the line's basket code position go to robot 1's unit
// as its next program when they are a basket code (1 to 64).

#include <QString>

namespace orbel {

class SerialPort;
class clsBarCodeReader;

// The first reader below the installation, or none.
clsBarCodeReader* FirstBarcodeReader();

// Takes one reading from the port (while the Logger runs) or from the simulated buffer (in a
// simulation; then from the port when the buffer is empty).
void ReadPort(clsBarCodeReader& reader, SerialPort* port);
// Makes up a label for the basket code (0: a random code 1 to 31) and reads it; nothing while
// the Logger runs. Returns the label.
QString SimulateABarcode(clsBarCodeReader& reader, int code, SerialPort* port);

// The separator character of associated labels from the settings text ("Separator ASCII:" n,
// ended by ";" or CR LF); empty when there is none or it is not a number.
QString AssociationSeparator(const QString& settingsText);
// The associations files of the installation and the project.
QString AssociationsPath();
QString AssociationsSettingsPath();

} // namespace orbel
