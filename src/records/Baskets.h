#pragma once
// Baskets in the line: the in-memory record of every physical basket from its creation at a
// loading position until it leaves the line, with its visits (one per stay at a position
// that registers visits: instrument values and accessory exposures) and the label that the
// main graphic draws for it. Times of the tick clock are seconds of the scheduler's
// millisecond clock; every elapsed time is divided by the simulation factor.

#include "model/objects/ModelObject.h"
#include "model/objects/clsPosition.h"
#include "shell/Event.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace orbel {

class clsAccessory;
class clsAlarm;
class clsBasket;
class clsCleaningLine;
class clsInstrument;
class clsRobot;
class clsVisits;

// Seconds of the millisecond clock.
double TickSeconds();

class clsVisit {
public:
    struct ValueStats {
        ObjectRef<clsInstrument> instrument;
        int count = 0;
        std::optional<double> min, max;
        double sum = 0; // the average once the visit is closed
        bool averaged = false;
        std::optional<double> Average() const;
    };
    struct Exposure {
        ObjectRef<clsAccessory> accessory;
        QList<double> items; // closed durations; while on, its start mark last
        bool running = false;
    };

    QString Description;
    QString Messages;
    QString ExternalLiftoutProgram;
    clsVisits* Parent = nullptr;

    clsPosition* Post() const { return post_.get(); }
    // Binds the visit to its position and collects the accessories that report values.
    void SetPost(clsPosition* position);
    double Entered() const { return entered_; }
    void SetEntered(double seconds);
    double Exited() const { return exited_; }
    // Closes the visit: averages, running exposures, residence alarms.
    void SetExited(double seconds);
    void SetResidence(double seconds) { residence_ = seconds; }
    // Seconds: the stored one, else closed: exit - entry, else running (divided by the factor).
    double Residence() const;
    void NewValue(const clsInstrument& instrument, std::optional<double> value);
    void AccOnOff(const clsAccessory& accessory, bool clear);
    const std::vector<ValueStats>& Variables() const { return values_; }
    const std::vector<Exposure>& Exposures() const { return exposures_; }
    void Remove();

    // Visits are made and given back by the thousand (one at every hand-over, hundreds at
    // once when a basket leaves): they are kept in slabs of their own for reuse.
    static void* operator new(std::size_t size);
    static void operator delete(void* visit, std::size_t size) noexcept;

private:
    void ResidenceAlarms();
    ObjectRef<clsPosition> post_;
    double entered_ = 0, exited_ = 0, residence_ = 0;
    std::vector<ValueStats> values_;
    std::vector<Exposure> exposures_;
};

class clsVisits {
public:
    clsBasket* Parent = nullptr;
    // Opens a visit at the position (the basket's own when none); none when the position
    // registers no visits.
    clsVisit* Add(clsPosition* position = nullptr);
    int Count() const { return static_cast<int>(items_.size()); }
    clsVisit* Item(int index) const; // 1-based
    clsVisit* Last() const { return last_; }
    void RemoveItem(int index);
    void Remove();

private:
    std::vector<std::unique_ptr<clsVisit>> items_;
    // The last of items_, kept as the list changes: every hand-over asks for it, and the
    // list's storage would be one more place in memory to read each time.
    clsVisit* last_ = nullptr;
};

// The basket's picture on the main graphic with its caption, residence time and gauge
// (twips; colours as red + 256 green + 65536 blue).
struct BasketLabel {
    static constexpr std::int32_t kLightYellow = 255 + 256 * 255 + 65536 * 175;
    static constexpr std::int32_t kWhite = 255 + 256 * 255 + 65536 * 255;
    static constexpr std::int32_t kLightBlue = 175 + 256 * 175 + 65536 * 255;
    static constexpr std::int32_t kLightRed = 255 + 256 * 175 + 65536 * 175;
    bool loaded = false;
    bool visible = true;
    TwipsRect picture{0, 0, 600, 0};
    QString caption;
    QString residence;    // "hh:mm" or "mm:ss"
    QString residenceTag; // "hh:mm:ss = " and the full time
    float residenceWidth = 540;
    float residenceHeight = 195;
    float gaugeWidth = 0;
    int percent = 0; // the gauge's fill in percent of the time label
    std::int32_t backColor = kLightYellow;
    std::int64_t z = 0;
};

class clsBasket : public WeakTarget, public BasketCodeCarrier {
public:
    static inline const QString kClassName = QStringLiteral("Basket");
    clsBasket();
    ~clsBasket() override;
    const QString& ClassName() const { return kClassName; }

    QString Name;
    QString Description;
    QString Result;
    QString Barcode;
    QString CodesInBasket;
    QDateTime Created;
    QDateTime Entered;
    double TickEntered = 0;
    double Exited = 0;
    double Difference = 0;
    double TimeInLine = 0; // days, stamped when it leaves
    // It left the line at an unloading: finished, even when it came and went within one
    // reading of the units' records (a backlog read at once gives it no time in the line).
    bool Unloaded = false;
    bool Simulation() const { return simulation_; }
    void SetSimulation(bool value);
    bool Remark() const { return remark_; }
    void SetRemark(bool value);
    ObjectRef<clsPosition> TempPosition;
    ObjectRef<clsCleaningLine> Machine;
    ObjectRef<clsPosition> Loading;
    int PositionOrder = 0;
    ObjectRefList<ModelObject> ModulesVisited;
    ObjectRefList<clsAlarm> Alarms;
    std::int32_t id = 0;
    BasketLabel Label;

    int Index() const { return index_; }
    void SetIndex(int index);
    int Code() const { return code_; }
    void SetCode(int code);
    int BasketCode() const override { return code_; }
    clsRobot* Robot() const;
    void SetRobot(clsRobot* robot);
    clsPosition* Position() const { return position_.get(); }
    void SetPosition(clsPosition* position);
    clsVisits& Visits() { return visits_; }
    // Enters the line now, on both clocks: the wall clock dates it, the tick clock times it.
    void StampEntry();
    double TickTimeInLine() const;

    // The label.
    QString Caption() const { return Label.caption; }
    void SetCaption(const QString& text);
    void ResizeBasketControl(float width = 0, float height = 0);
    void Move(float x, float y, float width, float height);
    // On a position or a robot; with none, out of sight at the main window's corner.
    void MoveBasketControl(ModelObject* object);
    // Shows or hides the picture; shown, it comes in front of the other labels.
    void SetVisible(bool shown);
    void ResidenceTimeScale(clsVisit* visit);
    void OnTimer();
    // Leaves memory: out of its position's and robot's lists, label and visits gone.
    void Remove();

private:
    void LabelChanged();
    // Writes the residence texts of the label for the rounded seconds (shortSeconds: the
    // same as a whole number below a hundred hours, else -1).
    void ShowResidence(double seconds, int shortSeconds);
    int index_ = 0;
    int code_ = 0;
    bool simulation_ = false;
    bool remark_ = false;
    ObjectRef<clsRobot> robot_;
    ObjectRef<clsPosition> position_;
    // Held in the basket itself: read at every hand-over of the basket.
    clsVisits visits_;
    // The whole seconds the label's residence texts were last written for by
    // ResidenceTimeScale (the only writer), -1 when none or when they came from beyond the
    // short form.
    int residenceShownSeconds_ = -1;
};

// The baskets now in the line, with the session's counter of coded baskets.
class clsBaskets {
public:
    int Counter() const { return counter_; }
    void SetCounter(int value) { counter_ = value; }
    void ResetCounter() { counter_ = 0; }
    clsBasket* Add();
    clsBasket* Item(int index) const; // 1-based; 0 gives none
    int Count() const { return static_cast<int>(items_.size()); }
    std::vector<clsBasket*> Objects() const;
    void RemoveItem(clsBasket* basket);
    void Remove();

private:
    std::vector<std::unique_ptr<clsBasket>> items_;
    int counter_ = 0;
};
clsBaskets& gBaskets();

// A basket's label changed (the main graphic listens); removed: the label is unloaded.
inline Event<clsBasket&> gBasketLabelChanged;
inline Event<clsBasket&> gBasketLabelRemoved;

// The main window's inner size (twips), where a label with no object goes out of sight.
inline float gMainInnerWidth = 12000;
inline float gMainInnerHeight = 9000;

// The open visits (last visit of each basket present) at the object's position, or at the
// positions below its nearest ancestor that has positions; only positions that register visits.
std::vector<clsVisit*> BasketsAtPositionOf(ModelObject* object);
// Adds a message line to the visits of the baskets at the accessory's position.
void BasketMessagesAtPosition(ModelObject* accessory, const QString& message);
// The baskets standing on a position, oldest first.
std::vector<clsBasket*> BasketsOn(const clsPosition* position);
std::vector<clsBasket*> BasketsOf(const clsRobot* robot);
// FindNodeOfClass (the first node below node of class c, and of type t when given; a node of
// class c with another type is passed over with its subtree) without copying the children
// lists on its way: the tracker asks it for every basket it moves.
ModelObject* FirstNodeBelow(ModelObject* node, const QString& c, const QString& t = {});
// The list's Count() without the copy it makes: the number of its objects still alive.
int LivingCount(const ObjectRefList<WeakTarget>& list);

// The living baskets of a list, as BasketsOn and BasketsOf give them, held in place for the
// few a position or a robot carries: a hand-over lists them several times, and a list made on
// the heap each time cost more than the hand-over's own steps.
class LivingBaskets {
public:
    explicit LivingBaskets(const ObjectRefList<WeakTarget>& list);
    LivingBaskets(const LivingBaskets&) = delete;
    LivingBaskets& operator=(const LivingBaskets&) = delete;
    clsBasket* const* begin() const { return more_.empty() ? local_.data() : more_.data(); }
    clsBasket* const* end() const { return begin() + size_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    clsBasket* front() const { return *begin(); }

private:
    static constexpr std::size_t kInPlace = 8;
    std::array<clsBasket*, kInPlace> local_{};
    std::vector<clsBasket*> more_; // all of them, once there are more than fit in place
    std::size_t size_ = 0;
};
// BasketsOn(...).size() without the list.
int LivingBasketCount(const ObjectRefList<WeakTarget>& list);

// Puts the basket on the position: its Position, a visit unless its last visit is there,
// and the passage counted on the position, its module (once per basket) and the accessories.
void AddToBasketsCount(clsPosition& position, clsBasket& basket);
// Every basket in the line with a code and an open visit over its position's maximum: the
// position's type 9 alarm takes the overstay.
void CheckAllBasketsResidence();
// "Name: mm:ss (Exceeding mm:ss in Position)".
QString ResidenceAlarmText(clsBasket& basket, double residence, const QString& phrase, double limit,
                           clsPosition& position);

} // namespace orbel

namespace orbel {
// The open visits follow the accessories' switching and the outputs' messages (connected
// once; later calls do nothing).
void ConnectVisitRecording();
} // namespace orbel
