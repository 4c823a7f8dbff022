/*
 * Exchanges instrument readings through files. ReadInstrumentsFile starts a new poll cycle and
 * lets an XML file take the place of the bus: an entry finds its instrument in the cycle by key,
 * sets value and alarm and takes it out of the cycle, and whatever is left at the end is emptied.
 * Entries of type 20 and above raise or reset alarms on the nodes in gDPUInputs instead. In the
 * other direction InstrumentsText polls the cycle through and lists number and value of its
 * instruments, which WriteInstrumentsTextFile stores. Both directions restart the shared cycle of
 * the InstrumentPolling they are given.
 */
#include "link/InstrumentFiles.h"

#include "link/InstrumentPolling.h"
#include "model/files/XmlDocumentServices.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/clsInstrument.h"
#include "platform/NumberText.h"
#include "platform/Scheduler.h"
#include "platform/TextFile.h"
#include "records/Alarms.h"
#include "shell/Folders.h"
#include "shell/Translate.h"

#include <QFileInfo>
#include <cmath>
#include <libxml/tree.h>

namespace orbel {

namespace {

QString ElementText(xmlNode* element) {
    // libxml hands over an allocated copy, which has to be released with xmlFree once the text is
    // converted.
    xmlChar* content = xmlNodeGetContent(element);
    const QString text = content ? QString::fromUtf8(reinterpret_cast<const char*>(content)) : QString();
    xmlFree(content);
    return text.trimmed();
}

// The channel numbering that runs from one entry to the next.
struct ChannelCounter {
    // The channel of the last entry that has one; types 6 and 8 count on from it.
    int channel = 0;
    // Set once type 8 has run past channel 4; from then on its entries belong to the next address,
    // until a type 5 or 7 starts a new unit.
    bool carry = false;
    // The key of an entry of the type at the address as read; empty address: no key.
    QString Key(int type, const QString& addressText) {
        // Must run once per entry in file order, as it moves the counter. With address 3
        // throughout, a type 7 gives "3.1K", three of type 8 give "3.2K" to "3.4K", and a fourth
        // wraps to channel 1 with carry set: "4.1K".
        int address = static_cast<int>(Val(addressText));
        bool withChannel = true;
        switch (type) {
        case 3:
            channel = 1;
            break;
        case 4:
            channel = 2;
            break;
        case 5:
        case 7:
            channel = 1;
            carry = false;
            break;
        case 6:
            ++channel;
            break;
        case 8:
            ++channel;
            if (channel == 5) {
                channel = 1;
                carry = true;
            }
            if (carry) ++address;
            break;
        default:
            withChannel = false;
            break;
        }
        // Tested only after the counting, so an entry without an address still takes its place in
        // the numbering.
        if (addressText.isEmpty()) return {};
        return withChannel
                   ? QString::number(address) + QLatin1Char('.') + QString::number(channel) + QLatin1Char('K')
                   : QString::number(address) + QLatin1Char('K');
    }
};

clsInstrument* InCycle(const InstrumentPolling& polling, const QString& key) {
    for (const auto& entry : polling.PollInstruments)
        if (entry.first == key) return entry.second.get();
    return nullptr;
}

QString AlarmDescription(const clsInstrument& instrument, int type) {
    const ModelObject* parent = instrument.Parent();
    const std::optional<double> value = instrument.Value();
    // Reads the instrument's present value, so the new one must be set before. The result looks
    // like "T1 (Mixer) = 23.5 C (Exceeding Value)".
    const QString shown =
        value ? QString::number(*value, 'f', std::clamp<int>(instrument.Decimals, 0, 15)) : QString();
    return instrument.OwnName() + QStringLiteral(" (") + (parent ? parent->OwnName() : QString()) +
           QStringLiteral(") = ") + shown + QLatin1Char(' ') + instrument.Unit + QStringLiteral(" (") +
           Translate(type == 4 ? QStringLiteral("Insufficient Value") : QStringLiteral("Exceeding Value")) +
           QLatin1Char(')');
}

// Codes 0, 2 and 3 end an alarm, 1 raises one for a value too low (type 4), 4 for one too high
// (type 3); other codes change nothing.
void ApplyAlarmCode(clsInstrument& instrument, int code) {
    const auto resetStanding = [&instrument] {
        if (auto* alarm = dynamic_cast<clsAlarm*>(instrument.CurrentAlarm())) alarm->SetResetted(true);
    };
    if (code == 0 || code == 2 || code == 3) {
        resetStanding();
        // The reset alarm is dropped: a later missing value is counted again.
        instrument.SetCurrentAlarm(nullptr);
        instrument.SetNodeImage(instrument.Manual ? QStringLiteral("RdGreen_Green")
                                                  : QStringLiteral("RdYellow_Green"));
        instrument.BarColor = 0x00FF00;
        return;
    }
    if (code != 1 && code != 4) return;
    // The standing alarm is reset even when no new one may follow because TriggerAlarm is off or
    // the instrument is manual. In that case colour and image stay as they are.
    resetStanding();
    if (!instrument.TriggerAlarm || instrument.Manual) return;
    const int type = code == 1 ? 4 : 3;
    clsAlarm* alarm = RaiseAlarm(&instrument, type, AlarmDescription(instrument, type), nullptr);
    instrument.SetCurrentAlarm(alarm);
    // Red is the lowest byte here: 0x00FFFF is yellow, 0x0000FF red, matching the node images
    // below.
    instrument.BarColor = code == 1 ? 0x00FFFF : 0x0000FF;
    instrument.SetNodeImage(code == 1 ? QStringLiteral("RdYellow_Yellow") : QStringLiteral("RdYellow_Red"));
}

void ReadInstrumentEntry(InstrumentPolling& polling, xmlNode* entry, ChannelCounter& counter) {
    QString address, value, alarm, error;
    clsInstrument* found = nullptr;
    for (xmlNode* child : XmlChildElements(entry)) {
        const QString name = XmlName(child);
        if (name == QLatin1String("indirizzo")) {
            address = ElementText(child);
        } else if (name == QLatin1String("type")) {
            // The key is formed before the instrument is looked up, so entries for instruments
            // outside the cycle still advance the channel numbering for those after them.
            const QString key = counter.Key(static_cast<int>(Val(ElementText(child))), address);
            found = key.isEmpty() ? nullptr : InCycle(polling, key);
            // An entry whose instrument is not in the cycle (or whose address came late) has
            // no effect.
            if (!found) return;
        } else if (name == QLatin1String("valore_corrente")) {
            value = ElementText(child);
        } else if (name == QLatin1String("allarme_corrente")) {
            alarm = ElementText(child);
        } else if (name == QLatin1String("errore_corrente")) {
            error = ElementText(child);
        }
        if (found && !address.isEmpty() && !value.isEmpty() && !alarm.isEmpty() && !error.isEmpty()) break;
    }
    if (!found) return;
    if (Val(error) == 0) {
        // Value before alarm code, because the alarm's text quotes the value. With an error the
        // value is emptied and the alarm code ignored.
        found->SetValue(Val(value));
        ApplyAlarmCode(*found, static_cast<int>(Val(alarm)));
    } else {
        found->SetValue(std::nullopt);
    }
    // Taken out after an error as well; otherwise the sweep at the end of ReadInstrumentsFile
    // would set the value a second time.
    polling.TakeFromCycle(found);
}

void ReadDpuEntry(xmlNode* entry) {
    ModelObject* node = nullptr;
    QString id, name, code;
    for (xmlNode* child : XmlChildElements(entry)) {
        const QString tag = XmlName(child);
        if (tag == QLatin1String("indirizzo")) {
            id = ElementText(child);
            // An unknown address ends the entry at once, before an alarm can be touched.
            node = gDPUInputs.Item(id);
            if (!node) return;
        } else if (tag == QLatin1String("nome")) {
            name = ElementText(child);
        } else if (tag == QLatin1String("allarme_corrente")) {
            code = ElementText(child);
        }
        if (node && !name.isEmpty() && !id.isEmpty() && !code.isEmpty()) break;
    }
    if (!node) return;
    if (Val(code) == 0) {
        // Node, type 0 and name together identify the alarm, so one node can have several standing
        // under different names.
        if (clsAlarm* active = FindActiveAlarm(node, 0, name)) active->SetResetted(true);
    } else {
        RaiseAlarm(node, 0, name, nullptr);
    }
}

} // namespace

void ReadInstrumentsFile(InstrumentPolling& polling, const QString& path) {
    polling.NewLoop();
    const QFileInfo info(path);
    // A file 60 seconds old or older is treated like a missing one: the instruments lose their
    // values instead of showing outdated ones.
    const bool fresh = info.exists() && info.lastModified().msecsTo(CurrentDateTime()) < 60 * 1000;
    XmlDocPtr doc = fresh ? ParseXmlFile(path) : nullptr;
    if (xmlNode* root = doc ? XmlRoot(doc.get()) : nullptr) {
        ChannelCounter counter;
        int kind = 0;
        for (xmlNode* entry : XmlChildElements(root, QStringLiteral("Strumenti"))) {
            // An entry without a type is handled as the kind of the entry before it, the first one
            // as an instrument.
            if (xmlNode* type = XmlFirstChild(entry, QStringLiteral("type")))
                kind = static_cast<int>(Val(ElementText(type)));
            if (kind < 20)
                ReadInstrumentEntry(polling, entry, counter);
            else
                ReadDpuEntry(entry);
        }
    }
    // Whatever the file did not give stays without value.
    const auto rest = polling.PollInstruments;
    // Runs over a copy, so changes to PollInstruments during SetValue cannot disturb the loop.
    for (const auto& entry : rest)
        if (clsInstrument* i = entry.second.get()) i->SetValue(std::nullopt);
}

QString InstrumentsText(InstrumentPolling& polling) {
    polling.NewLoop();
    // An instrument whose request would find the line kept for an earlier answer keeps its value.
    while (!polling.PollInstruments.empty() && polling.PollOneInstrument()) {
    }
    // Polling uses the list up, so the cycle is started again to have the instruments to write.
    polling.NewLoop();
    QString text;
    const QChar stx(2);
    for (const auto& entry : polling.PollInstruments) {
        const clsInstrument* i = entry.second.get();
        if (!i) continue;
        const std::optional<double> value = i->Value();
        const double scale = std::pow(10.0, std::clamp<int>(i->Decimals, 0, 15));
        // 23.456 with one decimal becomes 23.5; an instrument without a value is written as 0.
        const double rounded = value ? std::round(*value * scale) / scale : 0.0;
        // Seven digits hide the float's rounding error, so 3.2 is written as "3.2" and not as
        // 3.20000005. Character 2 ends both number and value.
        text += QString::number(static_cast<double>(i->InstrumentNumber), 'g', 7) + stx +
                QString::number(rounded, 'g', 15) + stx + QStringLiteral("\r\n");
    }
    return text;
}

void WriteInstrumentsTextFile(InstrumentPolling& polling) {
    // The whole text, with all its polling, is finished before the file is written.
    const QString text = InstrumentsText(polling);
    WriteTextFile(InstallationPath() + QStringLiteral("/Instruments.txt"), text);
}

} // namespace orbel
