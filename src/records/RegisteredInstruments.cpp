/*
 * Stores readings of chosen bus instruments as rows of table Values and sets the clock timers that
 * pace them. Reload turns the project's registrations into timers of gRunTimeClock, and Loaded and
 * HelpText read them back from there, since RegistrationTimers keeps no state of its own. The
 * instrument's number as text ties the parts together: it tags the timers, finds the instrument
 * again at each write and is stored with the reading. A write needs a run, a session and an open
 * database; otherwise it does nothing.
 */
#include "records/RegisteredInstruments.h"

#include "emulator/RunTimeClock.h"
#include "model/objects/BasketsDatabase.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/RecordFields.h"
#include "model/objects/clsInstrument.h"
#include "platform/Database.h"
#include "platform/NumberText.h"
#include "platform/OleDate.h"
#include "records/Alarms.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"

#include <cmath>

namespace orbel {

// SingleText may give a decimal comma; with the point put in, 4,1 and 4.1 become one key, "4.1",
// for lookups and for the stored column.
QString RegisteredNumberText(const clsInstrument& instrument) {
    return SingleText(instrument.InstrumentNumber).replace(QLatin1Char(','), QLatin1Char('.'));
}

// Compares text, not numbers, and the first match wins. The caller must pass the form with a
// point: "4,1" finds nothing.
clsInstrument* FindRegisteredInstrument(const QString& number) {
    for (ModelObject* o : GetBusInstruments()) {
        auto* instrument = dynamic_cast<clsInstrument*>(o);
        if (instrument && RegisteredNumberText(*instrument) == number) return instrument;
    }
    return nullptr;
}

void WriteRegisteredValue(const QString& number) {
    // A session number of 0 means that no Session row is open, so a reading would belong to none.
    if ((gLoggerRunning == 0 && gSimulation == 0) || gSessionID == 0) return;
    const clsInstrument* instrument = FindRegisteredInstrument(number);
    Database* db = gBasketsDatabase();
    if (!instrument || !db) return;
    // A reading of 0 or none leaves the field empty.
    QVariant value;
    // Rounds to the instrument's decimals: 7.126 with 2 decimals becomes 712.6, then 713, then
    // 7.13. Negative Decimals count as 0. The test for 0 comes before the rounding, so 0.004 with
    // 2 decimals is stored as 0, not left empty.
    if (const std::optional<double> v = instrument->Value(); v && *v != 0) {
        const double scale = std::pow(10.0, std::max<int>(instrument->Decimals, 0));
        value = std::nearbyint(*v * scale) / scale;
    }
    try {
        db->Exec(QStringLiteral("INSERT INTO \"Values\" (\"SessionID\", \"InstrumentID\", \"Manual\", "
                                "\"InstrumentNumber\", \"Value\", \"Time\") VALUES (?, ?, ?, ?, ?, ?)"),
                 {static_cast<qint64>(gSessionID), static_cast<qint64>(instrument->KeyNumber()),
                  instrument->Manual ? 1 : 0, RegisteredNumberText(*instrument), value,
                  ToOleDate(CurrentDateTime())});
    } catch (const OrbelError&) {
        // A missing table writes nothing.
    }
}

// Unloading comes first, so a repeated call does not load the same registration twice. A
// registration without a bus instrument gets no timer and is therefore absent from Loaded and from
// the help text as well.
void RegistrationTimers::Reload(bool stopOnly) {
    RunTimeClock& clock = gRunTimeClock();
    clock.UnloadRegistrationTimers();
    if (stopOnly) return;
    for (const InstrumentRegistration& r : gRegisterInstruments)
        if (FindRegisteredInstrument(r.instrument)) clock.LoadRegistrationTimer(r.instrument, r.intervalMs);
}

std::vector<InstrumentRegistration> RegistrationTimers::Loaded() const {
    RunTimeClock& clock = gRunTimeClock();
    std::vector<InstrumentRegistration> list;
    // Element 0 is no registration, so the list begins at 1. Interval and tag of one timer share
    // an index; the shorter vector ends the loop.
    for (std::size_t i = 1; i < clock.tmrRegInstr.size() && i < clock.tmrRegInstrTag.size(); ++i)
        list.push_back({clock.tmrRegInstrTag[i], clock.tmrRegInstr[i]->Interval()});
    return list;
}

QString RegistrationTimers::HelpText() const {
    static const char* const lines[] = {
        "You can register values of individual Instruments.",
        "The instrument values are saved in the database in table Values.",
        "Each instrument to be registered is defined on a new line:",
        "The number of the instrument followed by a tab Chr(9) and the frequency in seconds.",
        "Shorter times than 5 seconds will be converted to 5 seconds.",
        "Longer times than 60 seconds will be converted to 60 seconds.",
        "Comments to a line must be preceded by the apostrophe, ' , Chr(39)",
        // One line of the help text, kept whole for its translation.
        // clang-format off
        "Open the qvg file in Notepad and edit the section [Register Instruments] to define instruments for registration."};
    // clang-format on
    const QString crlf = QStringLiteral("\r\n");
    QString text;
    for (const char* line : lines)
        text += crlf + Translate(QString::fromLatin1(line));
    text += crlf + crlf;
    // Lists the timers in force in the section's own form, number, tab, seconds, so 5000 ms
    // appears as 5. With none loaded, a sample takes their place.
    const std::vector<InstrumentRegistration> loaded = Loaded();
    if (!loaded.empty()) {
        text += Translate(QStringLiteral("The following instruments are defined for registration:")) + crlf +
                crlf + QStringLiteral("[Register Instruments]");
        for (const InstrumentRegistration& r : loaded)
            text += crlf + r.instrument + QLatin1Char('\t') + NumberText(r.intervalMs / 1000.0);
    } else {
        text += Translate(QStringLiteral("This is a sample of defined instruments:")) + crlf + crlf +
                QStringLiteral("[Register Instruments]") + crlf +
                QStringLiteral("1\t5       ' Instrument 1, every 5 seconds") + crlf +
                QStringLiteral("2\t10     ' Instrument 2, every 10 seconds") + crlf +
                QStringLiteral("3\t15") + crlf +
                QStringLiteral("4.1\t20     ' This is a TDA04/08 instrument (4,2 is also interpreted)");
    }
    text +=
        crlf + QStringLiteral("[End Instruments]") + crlf + crlf +
        Translate(QStringLiteral("DO NOT ABUSE OF THIS TOOL BECAUSE IT CAN ENLARGE THE DATABASE WITH USELESS "
                                 "INFORMATION!"));
    return text;
}

RegistrationTimers& gRegistrationTimers() {
    static RegistrationTimers timers;
    return timers;
}

} // namespace orbel
