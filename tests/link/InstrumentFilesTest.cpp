// Instrument values from the instruments XML file another program writes, and
// "Instruments.txt" written for an emulated line.
#include "InstrumentFixture.h"

#include "link/InstrumentFiles.h"
#include "platform/Scheduler.h"
#include "shell/Folders.h"

#include <QFile>
#include <QTemporaryDir>

namespace orbel::test {
namespace {

// Checks how ReadInstrumentsFile fills instruments from an XML file and what
// WriteInstrumentsTextFile puts out. A test builds a line with Line(), adds instruments with
// Add(), joins Entry() fragments into a file with Write(), and has it read through the fixture's
// polling object. Line() must come before Add(), which hangs the instrument below a position that
// Line() builds. The reading tests rely on the two global switches set in SetUp(), while the text
// file test turns the Logger off again.
class InstrumentFiles : public InstrumentFixture {
protected:
    void SetUp() override {
        InstrumentFixture::SetUp();
        // Values come from the file while the Logger runs: instruments are keyed by number.
        gUseInstrumentsFile = kTrue;
        gLoggerRunning = kTrue;
    }
    // The file with the entries, last written ageSeconds before now.
    QString Write(const QByteArray& entries, int ageSeconds = 0, const QByteArray& head = {}) {
        // The same name each time, so a second call in a test replaces the first file, and entries
        // left out of it are gone.
        const QString path = dir.filePath(QStringLiteral("Values.xml"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("<?xml version=\"1.0\"?>\n" + head + "<Root>" + entries + "</Root>");
        file.close();
        // setFileTime needs an open file. The time is set only after the contents are written and
        // closed, since writing would move it to the present again.
        EXPECT_TRUE(file.open(QIODevice::ReadWrite));
        EXPECT_TRUE(
            file.setFileTime(CurrentDateTime().addSecs(-ageSeconds), QFileDevice::FileModificationTime));
        return path;
    }
    // The address stands before the type on purpose: an entry in the other order has no effect, as
    // the eight-channel test shows.
    static QByteArray Entry(int type, int address, double value, int alarm = 0, int error = 0) {
        return "<Strumenti><indirizzo>" + QByteArray::number(address) + "</indirizzo><type>" +
               QByteArray::number(type) + "</type><valore_corrente>" + QByteArray::number(value) +
               "</valore_corrente><allarme_corrente>" + QByteArray::number(alarm) +
               "</allarme_corrente><errore_corrente>" + QByteArray::number(error) +
               "</errore_corrente></Strumenti>";
    }
    QTemporaryDir dir;
};

TEST_F(InstrumentFiles, AFileOlderThanAMinuteEmptiesEveryBusInstrument) {
    Line();
    clsInstrument* a = Add(QStringLiteral("TLK43"), 1);
    clsInstrument* b = Add(QStringLiteral("TLK43"), 2);
    const QByteArray entries = Entry(1, 1, 21.5) + Entry(1, 2, 22.5);
    ReadInstrumentsFile(polling, Write(entries, 59));
    EXPECT_EQ(a->Value(), 21.5);
    EXPECT_EQ(b->Value(), 22.5);
    // The same entries as before, so only the age differs: 59 and 61 seconds lie one second either
    // side of the limit.
    ReadInstrumentsFile(polling, Write(entries, 61));
    EXPECT_EQ(a->Value(), std::nullopt);
    EXPECT_EQ(b->Value(), std::nullopt);
}

// The channel counter runs on from entry to entry: an eight-channel unit at address 5 gives
// the instruments 5.1 to 5.4 and 6.1 to 6.4.
TEST_F(InstrumentFiles, AnEightChannelUnitFillsTwoAddresses) {
    Line();
    std::map<QString, clsInstrument*> made;
    for (const char* number : {"5.1", "5.2", "5.3", "5.4", "6.1", "6.2", "6.3", "6.4"})
        made[QString::fromLatin1(number)] = Add(QStringLiteral("TDA04/08"), QByteArray(number).toFloat());
    // Type 7 opens the unit with channel 1 and the entries of type 8 continue it. All eight carry
    // address 5, so the place comes from the counting: the fifth entry, with value 5, belongs to
    // 6.1.
    QByteArray entries = Entry(7, 5, 1);
    for (int n = 2; n <= 8; ++n)
        entries += Entry(8, 5, n);
    // An entry whose type comes before its address has no effect.
    entries += "<Strumenti><type>7</type><indirizzo>5</indirizzo><valore_corrente>99</valore_corrente>"
               "<allarme_corrente>0</allarme_corrente><errore_corrente>0</errore_corrente></Strumenti>";
    ReadInstrumentsFile(polling, Write(entries));
    int n = 0;
    for (const char* number : {"5.1", "5.2", "5.3", "5.4", "6.1", "6.2", "6.3", "6.4"}) {
        ++n;
        EXPECT_EQ(made[QString::fromLatin1(number)]->Value(), n) << number;
    }
}

TEST_F(InstrumentFiles, AlarmCodesAndErrorsOfTheFile) {
    Line();
    clsInstrument* low = Add(QStringLiteral("TLK43"), 1);
    clsInstrument* high = Add(QStringLiteral("TLK43"), 2);
    clsInstrument* failing = Add(QStringLiteral("TLK43"), 3);
    for (clsInstrument* i : {low, high, failing})
        i->TriggerAlarm = true;
    // The file's alarm codes are not the alarm's Typ: code 1 gives Typ 4 and code 4 gives Typ 3.
    // The third entry has alarm code 1 as well, but its error 2 takes precedence.
    ReadInstrumentsFile(polling, Write(Entry(1, 1, 5, 1) + Entry(1, 2, 500, 4) + Entry(1, 3, 7, 1, 2)));
    ASSERT_TRUE(dynamic_cast<clsAlarm*>(low->CurrentAlarm()));
    EXPECT_EQ(dynamic_cast<clsAlarm*>(low->CurrentAlarm())->Typ, 4);
    ASSERT_TRUE(dynamic_cast<clsAlarm*>(high->CurrentAlarm()));
    EXPECT_EQ(dynamic_cast<clsAlarm*>(high->CurrentAlarm())->Typ, 3);
    EXPECT_EQ(high->NodeImage(), QStringLiteral("RdYellow_Red"));
    // An error empties the instrument and raises nothing at once.
    EXPECT_EQ(failing->Value(), std::nullopt);
    EXPECT_EQ(failing->CurrentAlarm(), nullptr);
    // Back within limits: the alarm is reset.
    auto* standing = dynamic_cast<clsAlarm*>(low->CurrentAlarm());
    // The alarm was fetched before this read, so the check below looks at the same object,
    // whatever CurrentAlarm() returns afterwards.
    ReadInstrumentsFile(polling, Write(Entry(1, 1, 50, 0)));
    EXPECT_TRUE(standing->Resetted());
    EXPECT_EQ(low->NodeImage(), QStringLiteral("RdYellow_Green"));
}

// A document type that names an outside entity is read without fetching it.
TEST_F(InstrumentFiles, AnOutsideEntityIsNotResolved) {
    Line();
    clsInstrument* a = Add(QStringLiteral("TLK43"), 1);
    clsInstrument* b = Add(QStringLiteral("TLK43"), 2);
    const QString secret = dir.filePath(QStringLiteral("secret.txt"));
    QFile file(secret);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Were the entity fetched, the second instrument would show this 99.
    file.write("99");
    file.close();
    const QByteArray head = "<!DOCTYPE Root [<!ENTITY x SYSTEM \"file://" + secret.toUtf8() + "\">]>\n";
    const QByteArray entries = Entry(1, 1, 12) +
                               "<Strumenti><indirizzo>2</indirizzo><type>1</type><valore_corrente>&x;"
                               "</valore_corrente><allarme_corrente>0</allarme_corrente><errore_corrente>0"
                               "</errore_corrente></Strumenti>";
    ReadInstrumentsFile(polling, Write(entries, 0, head));
    // The entry without the entity still counts, so the document type does not make the whole file
    // unreadable.
    EXPECT_EQ(a->Value(), 12.0);
    // The value element ends up empty, which reads as 0 and not as a missing value.
    EXPECT_EQ(b->Value(), 0.0) << "the entity stands for no text";
}

TEST_F(InstrumentFiles, InstrumentsTextHoldsNumberAndValueOfEachInstrument) {
    Line();
    // Reverses the SetUp() state: this test covers the emulated line, not the reading of values.
    gLoggerRunning = kFalse;
    gEmulatorMode = kTrue;
    Add(QStringLiteral("TLK43"), 1);
    Add(QStringLiteral("TDA04/08"), 2.5f);
    WriteInstrumentsTextFile(polling);
    QFile file(InstallationPath() + QStringLiteral("/Instruments.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Each line is number, \x02, value, \x02 and CR LF; neither instrument was given a value, and
    // both are written as 0. The literals are split because a hex escape takes in every hex digit
    // after it, so the 0 would become part of \x02.
    EXPECT_EQ(file.readAll(), QByteArray("1\x02"
                                         "0\x02\r\n2.5\x02"
                                         "0\x02\r\n"));
}

} // namespace
} // namespace orbel::test
