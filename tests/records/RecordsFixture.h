#pragma once
// A line of the wizard with the basket commands as the tracker's effects, the Logger on, and
// the records emptied after each test; sounds are recorded instead of played.

#include "link/BasketCommands.h"
#include "link/LinkFixture.h"
#include "model/objects/ModelTree.h"
#include "model/objects/clsAccessory.h"
#include "model/objects/clsInstrument.h"
#include "model/objects/clsMasterBasket.h"
#include "model/objects/clsPosition.h"
#include "platform/TextFile.h"
#include "records/Alarms.h"
#include "records/Baskets.h"
#include "records/HandOver.h"

namespace orbel::test {

// Basket commands that also note the conveyor steps they reach.
class NotingEffects : public BasketCommandEffects {
public:
    void StepConveyor(TrackedUnit& u, int number) override {
        (void)u;
        steps << number;
    }
    QList<int> steps;
};

class RecordsFixture : public LinkFixture {
protected:
    void SetUp() override {
        LinkFixture::SetUp();
        SetTrackerEffects(&basketEffects);
        ConnectVisitRecording();
        gAlarmHooks().audible = [this] { return audible; };
        gAlarmHooks().playSound = [this](bool trigger) { sounds << (trigger ? "trigger" : "reset"); };
        gLoggerRunning = kTrue;
    }
    void TearDown() override {
        gBaskets().Remove();
        gBaskets().ResetCounter();
        SaveAlarms(true);
        gAlarmHooks() = AlarmHooks{};
        gGenerateMaintenanceAlarms = kTrue;
        gTrapErrors = kTrue;
        LinkFixture::TearDown();
    }
    // The line position of a line index (1 the loading position).
    static clsPosition* Pos(int lineIndex) { return gLinePositions.At(lineIndex - 1); }
    static QChar Id(int lineIndex) { return gASSP.at(lineIndex - 1); }
    template <class T> static T* Add(ModelObject* parent, const QString& className, const QString& type) {
        auto o = CreateObject<T>(className);
        o->SetTyp(type);
        T* added = AddObjectNode(parent, tvwChild, std::move(o));
        if (added->Typ() != type) added->SetTyp(type);
        return added;
    }
    static void AddTreatment(const QString& codes) {
        clsMasterBasket* mb = AddMasterBasket(true);
        gLoadingInstallation = kTrue;
        mb->SetCodes(codes);
        gLoadingInstallation = kFalse;
    }
    // One executed message record of robot 1, through the receive buffer, in the bytes a unit
    // sends (Windows-1252).
    void Send(const QString& record) {
        buffer.AddToBuffer(QByteArray("\x02") + EncodeCp1252(record) + "\r", 1);
        Ticks(10);
    }
    void Seconds(int s) { Ticks(s * 1000); }

    NotingEffects basketEffects;
    bool audible = true;
    QStringList sounds;
};

} // namespace orbel::test
