#pragma once
// Equipment hung below a position, a robot or another accessory: ultrasound, pump,
// electrovalve, lid, doors, external liftout, agitation, motors, lamp, activator, user
// accessory ... Outputs switch it, response objects answer for it in simulation, the
// logger counts the baskets exposed to it. A lamp is drawn as a round shape.

#include "model/objects/EquipmentGraphics.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelObject.h"
#include "model/objects/clsResponseObject.h"
#include "shell/Event.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace orbel {

class OutputBase;

class clsAccessory : public ModelObject {
public:
    static inline const QString kClassName = QStringLiteral("Accessory");
    // The minimum size of a lamp read from a file, and the size of a new lamp (twips).
    static constexpr float kLampMinimum = 240;
    static constexpr float kLampSize = 250;
    clsAccessory();
    ~clsAccessory() override;

    // The round shape of a lamp (the shpLamp element of the label's index).
    struct LampShape {
        TwipsRect rect;
        int Shape = 3; // circle
        std::int32_t FillColor = 0;
        bool Visible = true;
        std::int64_t Z = 0;
    };

    std::int32_t ActivatedColor = 0x0000FF00; // colour while switched on
    // The serial port: an external liftout's own port, an activator's that of its reader.
    int PortControl = 0; // element of the serial ports' list; 0 for none
    int PortNumber = 0;
    bool PortAssigned = false;
    int LiftoutIndex = 0;       // place among all external liftouts, 1..
    int AgitationDirection = 0; // -1 once the type is "Agitation"; -1 up, 1 down while agitating
    // Run-time state of lids, liftouts and agitations (the run-time clock drives them).
    int LidIndex = 0;                      // its lid timer element, 1..; 0 none
    int AgitationIndex = 0;                // its agitation timer element, 1..; 0 none
    std::optional<float> LidStart;         // the label's top when the lid first moved
    float BasketTop = 0;                   // resting top of the agitated baskets; 0 not yet known
    std::optional<float> StartingPosition; // label tops at the upper and lower end of a stroke
    std::optional<float> EndingPosition;
    int LiftoutDirection = 0;                 // 1 down, -1 up, 0 at rest
    double LiftoutStep = 0;                   // twips per stroke step
    ObjectRef<ModelObject> LiftoutPosition;   // the position the liftout serves, found once
    ObjectRefList<WeakTarget> LiftoutBaskets; // baskets lifted with the liftout
    // Label height and top as left by the last move (whole twips).
    std::int32_t height = 0;
    std::int32_t top = 0;

    // The accessory's response objects, in order (owned by the accessory).
    std::vector<clsResponseObject*> ResponseObjects() const;
    void AddResponseObject(std::unique_ptr<clsResponseObject> ro);
    void ClearResponseObjects();

    // -- wiring (AccessoryWiring.cpp) ------------------------------------------------------
    bool ReportValues = false; // its activations are recorded in the baskets' visits
    // On or off. In simulation or while logging it is the OR of the outputs connected to it
    // (each inverted for "Disabling Device"); in simulation a change activates its response
    // objects, except for lids, doors and liftouts, which answer to their movement.
    bool Value() const { return value_; }
    void SetValue(bool on);
    // One step of an external liftout's stroke (direction 1 down, -1 up); the run-time clock
    // of the simulation moves the liftout, so nothing moves here without it.
    void LiftoutIncrement(bool abort, int direction, bool removeBasket);
    // Lid, door and liftout state: 0 closed, 1 opening, 2 opened, 3 closing; values above 3
    // count as 0. Setting it colours the label, answers with the "Opened" and "Closed"
    // responses in simulation and moves the lid one step. Other types ignore it.
    int LidStatus() const { return lidStatus_; }
    void SetLidStatus(int state);
    // One step of the lid's opening or closing movement.
    void LidIncrement();
    // One agitation step, or its stop (the baskets back at their resting top).
    void Agitate(bool stopped);
    bool AlarmState() const { return alarmState_; }
    void SetAlarmState(bool on);
    // Takes one response object out of the list and hands it over; nullptr when not listed.
    std::unique_ptr<clsResponseObject> TakeResponseObject(const clsResponseObject* ro);
    // The outputs connected to the accessory, in search order.
    std::vector<OutputBase*> Outputs() const;
    // Takes the accessory out of every output's connections (an output left without any
    // loses its action) and out of every input that reads it (which loses its action).
    void DisconnectFromIOs();

    const std::optional<LampShape>& Lamp() const { return lamp_; }
    int Backstyle() const { return backstyle_; }
    void SetBackstyle(int style);
    int Borderstyle() const { return borderstyle_; }
    void SetBorderstyle(int style);
    QString ActivatedImage() const { return activatedImage_; }
    void SetActivatedImage(const QString& name);
    bool Stretch() const { return ControlStretch(); }
    void SetStretch(bool stretch) { SetControlStretch(stretch); }
    // One basket passed: this accessory and every accessory below it count it once.
    void AddToBasketsCount();
    // Moves the graphics; a fixed accessory moves only when forced (or, unforced, only its
    // label while a project is read).
    void Move(float x, float y, float w, float h, bool forced);

    void SetTyp(const QString& value) override;
    void SetNode() override;
    double Operation() const override;
    void SetOperation(double hours) override { operation_ = hours; }
    std::int32_t BasketsCount() const override { return basketsCount_; }
    void SetBasketsCount(std::int32_t count) override { basketsCount_ = count; }
    bool Visible() const override { return ControlVisible(); }
    void SetVisible(bool visible) override;
    bool Fixed() const override { return ControlFixed(); }
    void SetFixed(bool fixed) override { SetControlFixed(fixed); }
    QString Image() const override { return image_; }
    void SetImage(const QString& name) override;
    std::int32_t Color() const override;
    void SetColor(std::int32_t color) override;
    void Move(float x, float y, float w, float h) override { Move(x, y, w, h, false); }
    void Zorder(int pos) override { ZorderControl(pos, ZorderSteps::LabelFirst); }
    ModelObject* CopyObject(ModelObject* target) override;
    void Remove() override;
    void RemoveChildren() override { RemoveAllChildren(); }
    QString MakeData() override;
    void ReadData(const QString& rest) override;
    _xmlNode* MakeDataXML(_xmlNode* parent) override;
    void ReadDataXML(_xmlNode* element) override;

private:
    void LoadLamp();
    void UnloadLamp();
    // After the control fields are read (text or XML): styles from the label, lamp sizing,
    // move onto the label's own rectangle, picture placed.
    void PlaceAfterReading();

    std::vector<std::unique_ptr<clsResponseObject>> ors_;
    bool value_ = false;
    int lidStatus_ = 0;
    bool alarmState_ = false;
    std::optional<LampShape> lamp_;
    std::int32_t color_ = 210 + 256 * 210 + 65536 * 210;
    int backstyle_ = 1;
    int borderstyle_ = 0;
    QString image_;
    QString activatedImage_;
    std::int32_t basketsCount_ = 0;
    double operation_ = 0;
};

// What moves accessories in time: the run-time clock of a running simulation or Logger sets
// these once; unset, lids, liftouts and agitations keep still.
struct AccessoryMotionHooks {
    std::function<void(clsAccessory&)> lidIncrement;
    std::function<void(clsAccessory&, bool abort, int direction, bool removeBasket)> liftoutIncrement;
    std::function<void(clsAccessory&, bool stopped)> agitate;
};
AccessoryMotionHooks& gAccessoryMotionHooks();

// An accessory's on/off value changed while a simulation or the Logger runs (the open
// visits at its position record the exposure).
inline Event<clsAccessory&> gAccessorySwitched;

// The reader an activator belongs to: the activator record carries the reader's key, and the
// reader's Activator is set again when the record is read.
class ActivatorOwner {
public:
    virtual ~ActivatorOwner() = default;
    virtual void SetActivator(clsAccessory* activator) = 0;
};

} // namespace orbel
