#pragma once
// Instrument values from a file: the instruments XML file another program writes ("Strumenti"
// entries with address, value, alarm and error codes, and alarm states of the DPU inputs),
// and "Instruments.txt", written for an emulated line with the value of every instrument.

#include <QString>

namespace orbel {

class InstrumentPolling;

// Reads the file once into the instruments of a new cycle; an instrument the file does not
// give a value (or every one, when the file is missing, does not load or was last written a
// minute ago or earlier) gets an empty value. The file is parsed without entities, DTD or
// network.
void ReadInstrumentsFile(InstrumentPolling& polling, const QString& path);
// The text of "Instruments.txt": each instrument of a cycle, served once first, as its number,
// STX, its value to its decimals (0 when empty), STX, CR LF.
QString InstrumentsText(InstrumentPolling& polling);
// Writes that text to "Instruments.txt" in the installation folder; a failure is passed over.
void WriteInstrumentsTextFile(InstrumentPolling& polling);

} // namespace orbel
