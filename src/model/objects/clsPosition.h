#pragma once
// A basket position of the cleaning line (tank, loading or unloading station, oven,
// chain, dryer ...): its type and ID, line-order flags, capacity, the residence rules as
// defaults and per basket code (1 to 64), its picture, and its text record.

#include "model/objects/EquipmentGraphics.h"
#include "model/objects/ModelObject.h"
#include "shell/Event.h"

#include <QList>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

namespace orbel {

class clsAccessory;
class clsInstrument;
class clsPosition;

// Where the objects a basket's hand-over asks for lie around a position: its accessories,
// instruments and module. Kept by the position while the tree's structure stays
// (gModelRevision) and no object has gone since: a line hands baskets over thousands of times
// an hour, and walking the position's subtree each time cost more than the hand-over's own
// steps. Only where the objects lie is kept; their types and flags are read at each question.
struct PositionSurroundings {
    // The nodes of the accessories' class below the position, in the tree's order, without
    // those below another one: where a search for an accessory of some type looks.
    std::vector<ModelObject*> outerAccessories;
    // Every accessory at any depth below, in the tree's order.
    std::vector<clsAccessory*> accessories;
    // Every instrument at or below the position, in the tree's order.
    std::vector<clsInstrument*> instruments;
    // What a put counts a passage at: each accessory directly below the position with the
    // nodes of the accessories' class below it, in the tree's order.
    std::vector<ModelObject*> passageCounted;
    // The module the position lies in, or nullptr.
    ModelObject* module = nullptr;
};

// A position's accessories and readers are placed around its box by the main graphic's
// layout (editors), which listens here; only: just that accessory (an external liftout),
// nullptr: all of them. Nobody listening: they stay where they are.
inline Event<clsPosition&, clsAccessory*> gLayoutPositionAccessories;

// What a basket record on a position tells the blocking test: the code it carries.
class BasketCodeCarrier {
public:
    virtual ~BasketCodeCarrier() = default;
    virtual int BasketCode() const = 0;
};

class clsPosition : public ModelObject {
public:
    static constexpr int kCodes = 64;

    static inline const QString kClassName = QStringLiteral("Position");
    clsPosition();

    // -- public variables (other classes read and write them directly) -------------------
    QString ID; // the position ID (stored form); a file restores it from the line sequence
    int LineIndex = 0;
    bool RegisterVisit = true;
    bool Loading = false;
    bool Unloading = false;
    int Transfer = 0;
    bool MovingChain = false;
    std::int32_t ChainIndex = 0;
    // Places added to an oven's capacity while a run goes on; never written to a file.
    int OvenTrimmer = 0;
    bool Renamed = false;
    QString Enumerator;
    int Cell = 0;
    bool Carrello = false;
    int ICP = 0;
    bool Interference = false;
    int UnhookLeft = 0;
    QString LatestBasketStack;
    double FinishedInOven = 1;
    // Baskets on the position (the basket records own them).
    ObjectRefList<WeakTarget> Baskets;
    // Drops the basket by identity; nothing when absent.
    void RemoveBasket(const WeakTarget* basket) { Baskets.RemoveAll(basket); }
    // Basket codes of the blocking test; filled and emptied by each test.
    QList<int> TestBaskets;
    // What lies around the position, made again after the tree changed.
    const PositionSurroundings& Surroundings() const;
    // The first accessory of the type below the position, not looking below an accessory of
    // another type (FirstNodeBelow of the accessories' class); nullptr when there is none.
    ModelObject* AccessoryBelow(const QString& typ) const;

    // -- residence rules --------------------------------------------------------------------
    // True when a defined basket code has a value of its own (never for loading/unloading).
    bool IndividualTimes() const;
    // The four defaults; setting one may carry it over to the defined codes (asking first
    // when their values differ).
    std::int32_t MinTime() const { return minTime_; }
    void SetMinTime(std::int32_t seconds);
    std::int32_t RespectMax() const { return respectMax_; }
    void SetRespectMax(std::int32_t seconds);
    std::int32_t MinProcess() const { return minProcess_; }
    void SetMinProcess(double seconds);
    std::int32_t MaxProcess() const { return maxProcess_; }
    void SetMaxProcess(std::int32_t seconds);
    // Per basket code 1..64; a code outside that range is ignored and reads 0.
    std::int32_t CodeMinTime(int code) const { return Get(codeMinTime_, code); }
    void SetCodeMinTime(int code, std::int32_t v) { Set(codeMinTime_, code, v); }
    std::int32_t CodeRespectMax(int code) const { return Get(codeRespectMax_, code); }
    void SetCodeRespectMax(int code, std::int32_t v) { Set(codeRespectMax_, code, v); }
    std::int32_t CodeMin(int code) const { return Get(codeMin_, code); }
    void SetCodeMin(int code, std::int32_t v) { Set(codeMin_, code, v); }
    std::int32_t CodeMax(int code) const { return Get(codeMax_, code); }
    void SetCodeMax(int code, std::int32_t v) { Set(codeMax_, code, v); }
    // Kept in memory only.
    int Fifo(int index) const { return Get(fifo_, index); }
    void SetFifo(int index, int v) { Set(fifo_, index, v); }

    // -- identity and capacity ----------------------------------------------------------------
    int MaxBaskets() const { return maxBaskets_; }
    void SetMaxBaskets(int n) { maxBaskets_ = n; }
    // An oven gives back the places added during a run (at the end of a simulation or of the
    // Logger).
    void GiveBackOvenTrimmer() {
        if (OvenTrimmer == 0) return;
        maxBaskets_ -= OvenTrimmer;
        OvenTrimmer = 0;
    }
    double Residence() const { return residence_; }
    void SetResidence(double value) { residence_ = value; }

    // Passages of a basket counted at accessories (the basket records call these when a
    // basket is put down): deep, every accessory at any level below node counts one more;
    // shallow, each accessory directly below counts through its own AddToBasketsCount, then
    // the accessories of the user objects directly below.
    static void AddPassageToAccessories(ModelObject* node, bool deep);
    // Every accessory below each user object directly below node counts one more, unless
    // node lies in a position or a control panel.
    static void AddToBasketsCountInDescendantUserObjects(ModelObject* node);

    // One-letter denomination; empty t becomes the type, empty lt the liquid's type.
    QString Denomination(QString* t = nullptr, QString* lt = nullptr) const;
    QString DenominationHelp(const QString& letters = {}) const;
    // Node texts of the accessories (and user objects) below the position.
    void RenameAccessories(const QString& type);
    virtual void RenameAllAccessories();

    // -- common protocol ----------------------------------------------------------------------
    void SetTyp(const QString& value) override;
    void SetNode() override;
    double Operation() const override;
    void SetOperation(double hours) override { operation_ = hours; }
    std::int32_t BasketsCount() const override { return basketsCount_; }
    void SetBasketsCount(std::int32_t count) override { basketsCount_ = count; }
    void Move(float x, float y, float w, float h) override;
    // The caller's width and height receive the picture's own size for an unstretched picture.
    void MoveTo(float x, float y, float& w, float& h);
    // Lays out the accessories directly below around the box (gLayoutPositionAccessories);
    // only: just that one (an external liftout), nullptr: all of them.
    void MoveAccessories(clsAccessory* only);
    void Zorder(int pos) override;
    bool Visible() const override { return ControlVisible(); }
    void SetVisible(bool visible) override { SetControlVisible(hidden_, visible); }
    bool Fixed() const override { return ControlFixed(); }
    void SetFixed(bool fixed) override { SetControlFixed(fixed); }
    QString Image() const override { return image_; }
    void SetImage(const QString& name) override;
    QString Caption() const override { return ControlCaption(); }
    QString OwnName() const override;
    // The ID as the user reads it; the stored ID when the alphabet has no shown form of it.
    QString ShownId() const;
    void SetCaption(const QString& text) override { SetControlCaption(text); }
    std::int32_t Color() const override { return ControlColor(); }
    void SetColor(std::int32_t color) override { SetControlColor(color); }
    ModelObject* CopyObject(ModelObject* target) override;
    void Remove() override;
    void RemoveChildren() override { RemoveAllChildren(); }
    QString MakeData() override;
    void ReadData(const QString& rest) override;
    _xmlNode* MakeDataXML(_xmlNode* parent) override;
    void ReadDataXML(_xmlNode* element) override;

private:
    using CodeArray = std::array<std::int32_t, kCodes + 1>;
    static std::int32_t Get(const CodeArray& a, int code) {
        return code >= 1 && code <= kCodes ? a[code] : 0;
    }
    static void Set(CodeArray& a, int code, std::int32_t v) {
        if (code >= 1 && code <= kCodes) a[code] = v;
    }
    // Carries a new default over to the per-code values of the defined codes.
    void CarryOver(CodeArray& values, std::int32_t oldDefault, std::int32_t newValue,
                   const QString& titleMenu, const QString& remark);
    void ReadCodeGroups(class FieldReader& reader);
    void CreateDefaultChildren();
    ModelObject* Liquid() const;

    int maxBaskets_ = 1;
    std::int32_t basketsCount_ = 0;
    double operation_ = 0;
    double residence_ = 0;
    std::int32_t minTime_ = 0;
    std::int32_t respectMax_ = 0;
    std::int32_t minProcess_ = 0;
    std::int32_t maxProcess_ = 0;
    CodeArray codeMinTime_{};
    CodeArray codeRespectMax_{};
    CodeArray codeMin_{};
    CodeArray codeMax_{};
    std::array<int, kCodes + 1> fifo_{};
    QString image_;
    HiddenLabelStyles hidden_;
    mutable PositionSurroundings surroundings_;
    mutable bool surroundingsMade_ = false;
    mutable std::uint64_t surroundingsRevision_ = 0;
    mutable std::uint64_t surroundingsDestroyed_ = 0;
};

// The basket codes of the master baskets that are not templates, in master-basket order,
// a code repeated when two master baskets share it (the order of the per-code groups of a
// position record).
std::vector<int> GetAllCodes();
// While one lives, GetAllCodes answers from a single reading of the master baskets: the
// records of a project text, built from a model that does not change meanwhile, ask for
// every position.
class AllCodesSnapshot {
public:
    AllCodesSnapshot();
    ~AllCodesSnapshot();
    AllCodesSnapshot(const AllCodesSnapshot&) = delete;
    AllCodesSnapshot& operator=(const AllCodesSnapshot&) = delete;

private:
    bool outer_;
};
// The defined codes: the same codes ascending, each once.
std::vector<int> DefinedBasketCodes();

// Frees every robot coordinate that points at object (a position or spacer being removed).
void FreeRobotCoordinatesOf(const ModelObject* object);

} // namespace orbel
