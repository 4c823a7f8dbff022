#pragma once
// The instruments whose values are logged periodically: one registration per instrument
// number with its interval. They travel in the project text file between the lines
// "[Register Instruments]" and "[End Instruments]", one per line: the instrument number,
// TAB, the interval in seconds; text after an apostrophe is a comment.

#include <QString>
#include <vector>

namespace orbel {

struct InstrumentRegistration {
    QString instrument; // the instrument number, a comma written as a point
    int intervalMs = 5000;
};

// The registration timers in order (the timer window's tmrRegInstr elements 1 and up).
inline std::vector<InstrumentRegistration> gRegisterInstruments;

// Reads the registrations from a project text (the part after "[Register Instruments]" up
// to "[End Instruments]") and makes them the registrations in use. Intervals are kept
// within 5 to 60 seconds; lines without a TAB, an instrument number or a numeric period are
// passed over. Whether a number names a bus instrument is asked when the timers are made.
void ReadRegisterInstrumentsFromText(const QString& projectText);
// The same from a saved project file (empty path: gProjectFile); nothing without a file.
void ReadRegisterInstruments(const QString& path = {});

} // namespace orbel
