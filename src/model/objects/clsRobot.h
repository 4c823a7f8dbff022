#pragma once
// A robot of the line: a trolley with a lifting hook that carries baskets between
// positions, driven by its own programming unit. Its model gives its colour, its grip
// kinds and its lift-speed table; its grip kind and grip functions give the hook picture.

#include "model/objects/CoordinateTable.h"
#include "model/objects/LiftSpeeds.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelObject.h"
#include "model/objects/clsCounters.h"
#include "shell/Event.h"

#include <QDateTime>
#include <QStringList>
#include <array>
#include <bit>
#include <cstdint>
#include <memory>
#include <optional>

namespace orbel {

class clsProgrammer;

// The offset of the label below the trolley's top, in twips.
constexpr float gRobotShapeOffset = 60;
// 1 when the line is drawn left to right, -1 right to left (the hook's side).
inline int gDirection = 1;

class clsRobot : public ModelObject {
public:
    static inline const QString kClassName = QStringLiteral("Robot");
    clsRobot();
    ~clsRobot() override;

    // The trolley shape (shpRob) and the hook picture (imgHook) of the label's index.
    struct Shape {
        TwipsRect rect;
        std::int32_t BackColor = 0;
        std::int32_t FillColor = 0;
        bool Visible = true;
        std::int64_t Z = 0;
    };
    struct HookPicture {
        TwipsRect rect;
        QString Picture; // a key of the tree window's image list, "" for none
        QString ToolTip;
        bool Visible = true;
        std::int64_t Z = 0;
    };
    // The hook pictures the tree window's image list holds.
    static const QStringList& HookPictures();

    int id = 0;           // robot number, from 1
    int RotationTime = 3; // seconds for one turn of the hook
    bool Wide = false;    // wider than one position
    QString SavedInputs;  // input states of the robot's I/O panel, kept as they are
    QString Cells;        // user descriptions of the robot's memory cells, kept as they are
    QString Message;      // last text put on the label
    QString LabelToolTip; // the label's tooltip: the caption text
    std::int32_t LabelForeColor = 0;
    ObjectRefList<WeakTarget> Baskets;
    // Tick seconds of its previous put on an unloading position; 0 none.
    double PreviousExit = 0;
    // Baskets the robot has taken (transported).
    std::int32_t BasketsTaken = 0;
    // The robot's coordinate table: 63 X (axis 0) and 63 Y (axis 1) coordinates.
    CoordinateTable Coordinates{this};
    // The cell counters its unit's messages defined.
    clsCounters Counters;
    clsCoordinate* Coord(int axis, int index) { return Coordinates.Coord(axis, index); }

    const Shape& Trolley() const { return trolley_; }
    const HookPicture& Hook() const { return hook_; }
    clsProgrammer* Programmer() const { return programmer_.get(); }
    // The port of the programming unit (saved in the robot's record).
    int UnitPortNumber() const;
    bool UnitPortAssigned() const;
    void SetUnitPortNumber(int port);

    QString Grip() const { return grip_; }
    void SetGrip(const QString& grip);
    // The grip kinds the model allows (made from the model on first use).
    QStringList Grips();
    bool f(int i) const { return i == 1 || i == 2 ? f_[static_cast<std::size_t>(i)] : false; }
    void SetF(int i, bool state);
    const LiftSpeedTable& LiftSpeeds() const { return liftSpeeds_; }
    int State() const { return state_; }
    // Colours the trolley and the label's text by a state code.
    void SetBackcolor(int state);
    // Time its unit spent in any state but Run: whole seconds, and the start of the interval
    // now open in milliseconds since the epoch (none when none is open). Kept as a number: every
    // run report of every unit opens or closes one.
    std::int32_t StepStop = 0;
    std::optional<std::int64_t> StepStopStarted;
    // Books step/stop time: stopped closes an open interval (unless the unit's state code
    // unitState is 3) and opens a new one now; not stopped closes the open interval, adding
    // its whole seconds divided by the simulation factor to StepStop.
    void AccumulateStepStopTime(bool stopped, int unitState);
    // The motion model of the robot type, per axis (0 X travel, 1 Y lift): the locations
    // reached (mm), the end speeds of the last moves (mm/s) and the type's speed data.
    struct Motion {
        std::array<double, 2> location{};
        std::array<double, 2> lastSpeed{};
        std::array<double, 2> accConst{}; // s
        std::array<double, 2> maxSpeed{}; // mm/s
        std::array<double, 2> braking{};  // mm
        std::array<double, 2> roundoff{}; // mm
        int lastAxis = -1;                // none yet
        double carriedTime = 0;           // braking time the next move on the same axis saves
    } motion;
    // Speed in quarters of the top speed, 1 to 4; 0 counts as 4.
    int NominalSpeed = 0;
    // A simulated movement is in progress; the unit's records wait until it ends.
    // (Beside the move's state: every record of the unit reads both, see MoveFinished.)
    bool PerformingMovement = false;
    // The move being drawn (the run-time clock animates it): what is carried, the graphic
    // coordinates (twips), the whole time and the step interval (ms) and the start tick.
    // What MoveFinished reads comes first, so that it lies in one cache line with the flag.
    struct MoveState {
        ObjectRef<WeakTarget> basket;
        bool active = false; // a current coordinate is set
        float start = 0, current = 0;
        std::optional<float> target;
        double interval = 0;
        double stepInterval = 0;
        std::uint32_t startTick = 0;
        int axis = 0;
    } move;
    // Whether the last move is ended and cleared, as ending a move leaves it: ending it again
    // would change nothing. (Nearly every record of a running line finds it so.)
    bool MoveFinished() const {
        return !move.active && !PerformingMovement && !move.target && move.basket == ObjectRef<WeakTarget>() &&
               std::bit_cast<std::uint32_t>(move.start) == 0 && std::bit_cast<std::uint32_t>(move.current) == 0;
    }
    // The position of the last coordinate that had one.
    ObjectRef<ModelObject> CurrentPosition;
    // The lift speed of a speed index, one decimal; 0 outside 1 to 254.
    float LiftOutSpeed(int speedIndex) const;
    // The robot's program may use program 65 (its block in the program file says so).
    bool RunPrg65 = false;
    std::int32_t Backcolor() const { return trolley_.FillColor; }
    // Fills the trolley with a colour for a moment (the collision flash); the state stays.
    void FlashTrolley(std::int32_t color);
    // 1-based place in gRobots; 0 when not there.
    int Index() const;
    // Index() == 1, found at the first living robot: asked at reads of a loading's detector.
    bool IsFirst() const;
    void MoveGrip() { MoveGrip(std::nullopt, std::nullopt); }
    void MoveGrip(std::optional<float> x, std::optional<float> y);

    void SetTyp(const QString& value) override;
    void SetNode() override;
    // Baskets taken by the robot (what its maintenances count).
    std::int32_t BasketsCount() const override { return BasketsTaken; }
    void SetBasketsCount(std::int32_t count) override { BasketsTaken = count; }
    double Operation() const override;
    void SetOperation(double hours) override { operation_ = hours; }
    bool Visible() const override { return control_ && control_->Visible; }
    void SetVisible(bool visible) override;
    QString Caption() const override { return control_ ? control_->Caption : QString(); }
    void SetCaption(const QString& text) override;
    // The same as SetCaption, from a part of a longer text (a unit's message record).
    void SetCaptionText(QStringView text);
    void Move(float x, float y, float w, float h) override;
    void Zorder(int pos) override;
    ModelObject* CopyObject(ModelObject* target) override;
    void Remove() override;
    void RemoveChildren() override;
    QString MakeData() override;
    void ReadData(const QString& rest) override;
    _xmlNode* MakeDataXML(_xmlNode* parent) override;
    void ReadDataXML(_xmlNode* element) override;

private:
    // Gives every robot of gRobots the value through setter, without asking again.
    template <class Setter> static void ApplyToAll(const QString& value, Setter setter);
    void PlaceTrolleyFromLabel();

    std::unique_ptr<clsProgrammer> programmer_;
    QString grip_;
    QStringList grips_;
    bool gripsMade_ = false;
    std::array<bool, 3> f_{};
    LiftSpeedTable liftSpeeds_{};
    Shape trolley_;
    HookPicture hook_;
    int state_ = 0;
    double operation_ = 0;
};

// A robot's caption (its message) changed: the robot messages window follows.
inline Event<clsRobot&> gRobotCaptionChanged;

} // namespace orbel
