/*
 * Models one position of the cleaning line: its ID, box and picture, default children, residence
 * limits with individual values per basket code, and the basket counts of its accessories. Setting
 * a type on a position in the tree replaces its children by those the rules prescribe. The four
 * limit setters can carry a new default over into the arrays indexed by basket code. Shallow
 * passages count through a cached list of the position's surroundings, made again when the model
 * changes. The text record stores its code groups in the order of GetAllCodes, so the basket codes
 * must be in place before a position is read.
 */
#include "model/objects/clsPosition.h"

#include "model/objects/DefaultLooks.h"

#include "model/objects/EquipmentGraphics.h"
#include "model/objects/ImageFiles.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelHooks.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/ModelTree.h"
#include "model/objects/ObjectKinds.h"
#include "model/objects/ObjectRecords.h"
#include "model/objects/PositionIds.h"
#include "model/objects/RecordFields.h"
#include "model/objects/clsAccessory.h"
#include "model/objects/clsAllowedObject.h"
#include "model/objects/clsInstallation.h"
#include "model/objects/clsInstrument.h"
#include "model/objects/clsMasterBasket.h"
#include "model/objects/clsRobot.h"
#include "platform/NumberText.h"
#include "platform/Prompter.h"
#include "shell/Translate.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <typeinfo>

namespace orbel {

namespace {

const QString& kClass = clsPosition::kClassName;

const ClassRegistration kRegistration{QStringLiteral("Position"),
                                      [] { return std::make_unique<clsPosition>(); }};

// What a position may hold. CreateDefaultChildren walks the registered rules and considers just
// those that name a position type, such as Tank, so a rule like the plain Maintenance one creates
// nothing by itself.
const QStringList kRules = {
    QStringLiteral("Liquid, Tank; 1; 0; 1;"),
    QStringLiteral("User Object; 25; 0; 0;"),
    QStringLiteral("Accessory; 9; 0; 0;"),
    QStringLiteral("Accessory[Ultrasound], Tank; 10; 0; 1;"),
    QStringLiteral("Accessory[Pump], Tank; 3; 0; 0;"),
    QStringLiteral("Accessory[Skim Ramp], Tank; 1; 0; 0;"),
    QStringLiteral("Accessory[Spray Ramp], Tank; 3; 0; 0;"),
    QStringLiteral("Accessory[Electrovalve], Tank; 10; 0; 0;"),
    QStringLiteral("Accessory[Agitation], Tank; 1; 0; 0;"),
    QStringLiteral("Accessory[External Liftout], Tank; 1; 0; 0;"),
    QStringLiteral("Bar Code Reader; 10; 0; 0;"),
    QStringLiteral("Optical Basket Code Reader; 10; 0; 0;"),
    QStringLiteral("Accessory[Infrared], IR Dryer; 10; 0; 1;"),
    QStringLiteral("Accessory[Conveyor Motor], Loading; 1; 0; 0;"),
    QStringLiteral("Accessory[Conveyor Motor], Unloading; 1; 0; 0;"),
    QStringLiteral("Accessory[Chain Motor], Conveyor; 1; 1; 0;"),
    QStringLiteral("Accessory[Lid], Hot Air; 1; 0; 1;"),
    QStringLiteral("Accessory[Lid], Chain; 1; 0; 0;"),
    QStringLiteral("Accessory[Lid], Tank; 1; 0; 0;"),
    QStringLiteral("Accessory[Internal Lid], Tank; 1; 0; 0;"),
    QStringLiteral("Accessory[Infrared], Chain; 10; 0; 1;"),
    QStringLiteral("Accessory[Vertical Door after]; 1; 0; 0;"),
    QStringLiteral("Accessory[Vertical Door before]; 1; 0; 0;"),
    QStringLiteral("Accessory[Door]; 1; 0; 0;"),
    QStringLiteral("Accessory[Chain Motor], Chain; 1; 0; 0;"),
    QStringLiteral("Accessory[Chain Motor], Oven; 1; 1; 1;"),
    QStringLiteral("Accessory[Lamp]; 10; 0; 0;"),
    QStringLiteral("Instrument[Temperature], Tank; 5; 0; 1;"),
    QStringLiteral("Instrument[Temperature], Hot Air; 5; 0; 1;"),
    QStringLiteral("Instrument; 10; 0; 0;"),
    QStringLiteral("Maintenance; 5; 0; 0;"),
};

int CountPositionsInInstallation() {
    // Asked for every position a file creates: counted without copying the child lists.
    int n = 0;
    // An explicit stack replaces recursion. The visiting order differs from the tree's order,
    // which does not matter for a count.
    std::vector<const ModelObject*> pending;
    if (const ModelObject* root = gNodes().Root()) pending.push_back(root);
    while (!pending.empty()) {
        const ModelObject* o = pending.back();
        pending.pop_back();
        if (o->ClassName() == kClass) ++n;
        for (int i = 0; i < o->ChildCount(); ++i)
            pending.push_back(o->Child(i));
    }
    return n;
}

QString NextSequenceLetter() {
    // The search starts at the index equal to the number of line positions: with 3 of them the
    // first candidate is index 3, the fourth ID. IDs already in gASSP are passed over.
    const int n = gLinePositions.Count();
    for (qsizetype i = n; i < gAllowedPositionIds.size(); ++i)
        if (!gASSP.contains(gAllowedPositionIds[i])) return QString(gAllowedPositionIds[i]);
    // Every ID of the alphabet is in use: the position stays without ID until the
    // positions are named again.
    return {};
}

std::int32_t SecondsOfDefaultResidence() {
    return gDefaultResidenceTime.isValid() ? gDefaultResidenceTime.msecsSinceStartOfDay() / 1000 : 0;
}

QString Hms(std::int32_t seconds) {
    // Negative input shows as 00:00:00. For 3725 seconds the parts are 3725 / 3600 = 1, 62 % 60 =
    // 2 and 3725 % 60 = 5, giving 01:02:05. From 100 hours on, the hours take three digits.
    const std::int32_t s = std::max<std::int32_t>(0, seconds);
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600, 2, 10, QLatin1Char('0'))
        .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

struct Letter {
    const char* name;
    const char* letter;
};
const Letter kTypeLetters[] = {{"Loading", "C"}, {"Unloading", "S"}, {"IR Dryer", "J"},
                               {"Hot Air", "E"}, {"Blowing", "B"},   {"Oven", "O"},
                               {"Chain", "K"},   {"Other", "Y"},     {"Tank", "T"}};
const Letter kLiquidLetters[] = {{"City Water", "R"},          {"Demineralized Water", "P"},
                                 {"Ultrapure Water", "U"},     {"Dewatering", "D"},
                                 {"Alcaline Detergent", "L"},  {"Neutral Detergent", "H"},
                                 {"Acid Detergent", "G"},      {"Acid", "A"},
                                 {"Organic Solvent", "Q"},     {"Emulsion of o-w", "Y"},
                                 {"Dip Coating Varnish", "V"}, {"Corrosion Inhibitor", "M"},
                                 {"User Defined Liquid", "Z"}};

template <std::size_t N> QString LetterOf(const Letter (&table)[N], const QString& name) {
    // Names are compared untranslated and exactly. An unknown name gives an empty string, and the
    // caller chooses the fallback.
    for (const Letter& l : table)
        if (name == QLatin1String(l.name)) return QString::fromLatin1(l.letter);
    return {};
}

} // namespace

namespace {
// While this holds a value, GetAllCodes returns a copy of it instead of asking the master baskets
// again. Changes to the baskets' codes stay unseen until it is reset.
std::optional<std::vector<int>> gCodesSnapshot;
} // namespace

// Snapshots can be nested: just the one that finds no list yet makes it and remembers that in
// outer_. The list is built by GetAllCodes while gCodesSnapshot is still empty, so it comes from
// the baskets.
AllCodesSnapshot::AllCodesSnapshot() : outer_(!gCodesSnapshot) {
    if (outer_) gCodesSnapshot = GetAllCodes();
}

AllCodesSnapshot::~AllCodesSnapshot() {
    // An inner snapshot leaves the list alone, or the outer one would lose it before its own scope
    // ends.
    if (outer_) gCodesSnapshot.reset();
}

std::vector<int> GetAllCodes() {
    if (gCodesSnapshot) return *gCodesSnapshot;
    std::vector<int> codes;
    // Codes come basket by basket and are not made unique, so a code held by two baskets appears
    // twice. The text record relies on this order.
    for (const clsMasterBasket* m : GetAllMasterBaskets())
        for (int code : m->GetCodesCollection())
            codes.push_back(code);
    return codes;
}

std::vector<int> DefinedBasketCodes() {
    QList<int> codes;
    GetDefinedCodesString(&codes);
    return {codes.begin(), codes.end()};
}

clsPosition::clsPosition() : ModelObject(kClass) {
    if (gLoadingInstallation) {
        // A file does not hold the IDs: the installation's ID string, read before any
        // position, gives them by the order in which the positions are created.
        const int k = CountPositionsInInstallation() + 1;
        const QString& ids = gASSP.isEmpty() ? gAllowedPositionIds : gASSP;
        if (k <= ids.size()) {
            QChar c = ids[k - 1];
            if (c.unicode() == 136 || c.unicode() == 0x02C6) c = QChar(16);
            ID = QString(c);
        }
        LineIndex = k;
    } else if (gInstallation && gInstallation->Defined) {
        ID = NextSequenceLetter();
    }
    GraphicControl* c = CreateControl();
    c->LabelToFront();
    c->Stretch = true;
    c->BackColor = 0x00C8C8C8;
    // The look of a position without picture from the start, as it is after reading.
    ApplyBoxPicture(c, QString());
    SetTypes(ObjectKindTypes(kClass));
    StoreTyp(QStringLiteral("Tank"));
    minTime_ = SecondsOfDefaultResidence();
    minProcess_ = minTime_;
    // ReadCodeGroups leaves this starting value in place for a code whose stored minimum time is
    // not positive.
    codeMinTime_.fill(minTime_);
    RegisterAllowedObjects(kClass, kRules);
}

void clsPosition::SetNode() {
    // Applies the stored type again. SetTyp stops early as long as there is no node, so text,
    // colour and default children need this call once the node exists.
    SetTyp(Typ());
}

void clsPosition::SetTyp(const QString& value) {
    if (value.isEmpty()) return;
    StoreTyp(value);
    // While an installation is loading just the type is stored; capacity, text, colour and
    // children are left alone.
    if (gLoadingInstallation) return;
    if (value == QLatin1String("Oven")) maxBaskets_ = 10;
    if (!HasNode()) return;
    SetText(Translate(value));
    // A position given its type takes the type's default colour, as the other kinds of
    // object do: the default colours editor lists the position types too.
    SetColor(DefaultColorOf(kClass, value));
    // The old children go before the new type's defaults are made, so whatever was added by hand
    // below the position is lost on a change of type.
    RemoveAllChildren();
    CreateDefaultChildren();
}

void clsPosition::CreateDefaultChildren() {
    auto rules = AllowedObjectsOf(kClass);
    if (!rules) return;
    const QString type = Typ();
    // Copies: making children must not disturb the rule list being walked.
    const std::vector<clsAllowedObject> list = rules->Rules();
    for (const clsAllowedObject& rule : list) {
        if (rule.Typ.isEmpty() || rule.Typ != type) continue;
        // FindAllowedObject supplies the number of children to make for this rule. The object type
        // is set before the child is hung in, and the first child that cannot be created or added
        // ends the whole walk.
        const int n = FindAllowedObject(this, rule.Name, rule.ObjTyp, true);
        for (int i = 0; i < n; ++i) {
            std::unique_ptr<ModelObject> child = CreateObjectOfClass(rule.Name);
            if (!child) return;
            if (!rule.ObjTyp.isEmpty()) child->SetTyp(rule.ObjTyp);
            if (!AddObjectNode(this, tvwChild, child)) return;
        }
    }
}

double clsPosition::Operation() const {
    return operation_ + ModelObject::Operation();
}

// -- residence rules ------------------------------------------------------------------------

void clsPosition::CarryOver(CodeArray& values, std::int32_t oldDefault, std::int32_t newValue,
                            const QString& titleMenu, const QString& remark) {
    // The arrays are indexed by code, so codes outside 1 to kCodes are dropped before the first
    // access. Without a valid code nothing is asked or changed.
    const std::vector<int> codes = DefinedBasketCodes();
    std::vector<int> valid;
    for (int code : codes)
        if (code >= 1 && code <= kCodes) valid.push_back(code);
    if (valid.empty()) return;
    // The user is asked just when two or more codes differ among themselves. With a new default of
    // 40, values of 30 and 30 become 40 without a question, while 30 and 50 bring up the message.
    bool allEqual = true;
    for (int code : valid)
        if (values[code] != values[valid.front()]) allEqual = false;
    if (valid.size() > 1 && !allEqual) {
        // The array is recognised by its address, so callers must pass the member itself; a copy
        // would get the wording for a maximum.
        const bool isMin = &values == &codeMinTime_ || &values == &codeMin_;
        const QString text =
            Translate(remark) + QStringLiteral("\r\n") + Text() + QStringLiteral("\r\n") +
            Translate(isMin ? QStringLiteral("Previous min default")
                            : QStringLiteral("Previous max default")) +
            QStringLiteral(" = ") + Hms(oldDefault) + QStringLiteral("\r\n") +
            Translate(isMin ? QStringLiteral("New min default") : QStringLiteral("New max default")) +
            QStringLiteral(" = ") + Hms(newValue) + QStringLiteral("\r\n") +
            Translate(QStringLiteral("Replace individual values as well?"));
        // Any answer but Yes keeps the individual values. The calling setter still stores the new
        // default.
        if (MsgBox(text, MsgButtons::YesNo, MsgIcon::Question, Translate(titleMenu)) != MsgResult::Yes)
            return;
    }
    for (int code : valid)
        values[code] = newValue;
}

namespace {
const QString kMaxResMenu = QStringLiteral("Default Max Residence alarm");
const QString kResidenceAlarmsMenu = QStringLiteral("Define Residence Times and Alarms for Basket Codes");
const QString kValuesRemark = QStringLiteral("Individual values have been defined!");
const QString kThresholdsRemark = QStringLiteral("Individual thresholds have been defined!");
} // namespace

void clsPosition::SetMinTime(std::int32_t seconds) {
    // A respectMax_ of 0 does not limit the minimum. With a maximum of 60, a new minimum of 90
    // changes minTime_ alone and leaves the codes' values. CarryOver runs before the assignment
    // because its message shows the old default.
    if (!gLoadingInstallation && (respectMax_ == 0 || respectMax_ >= seconds))
        CarryOver(codeMinTime_, minTime_, seconds, kMaxResMenu, kValuesRemark);
    minTime_ = seconds;
}

void clsPosition::SetRespectMax(std::int32_t seconds) {
    // The mirror of SetMinTime: 0 is accepted as it stands, and a maximum below minTime_ is stored
    // without being carried over to the codes.
    if (!gLoadingInstallation && (seconds == 0 || seconds >= minTime_))
        CarryOver(codeRespectMax_, respectMax_, seconds, kMaxResMenu, kValuesRemark);
    respectMax_ = seconds;
}

void clsPosition::SetMinProcess(double seconds) {
    // Clamping comes before the cast, because converting a double outside the 32-bit range is
    // undefined. Halves round to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    const double clamped = std::clamp(seconds, -2147483648.0, 2147483647.0);
    const auto value = static_cast<std::int32_t>(RoundHalfEven(clamped));
    if (!gLoadingInstallation && (maxProcess_ == 0 || maxProcess_ >= value))
        CarryOver(codeMin_, minProcess_, value, kResidenceAlarmsMenu, kThresholdsRemark);
    minProcess_ = value;
}

void clsPosition::SetMaxProcess(std::int32_t seconds) {
    if (!gLoadingInstallation && (seconds == 0 || seconds >= minProcess_))
        CarryOver(codeMax_, maxProcess_, seconds, kResidenceAlarmsMenu, kThresholdsRemark);
    maxProcess_ = seconds;
}

bool clsPosition::IndividualTimes() const {
    // Loading and unloading positions report no individual times, whatever their arrays hold. For
    // the other types one defined code that differs from a default in one of the four values is
    // enough.
    if (Typ() == QLatin1String("Loading") || Typ() == QLatin1String("Unloading")) return false;
    for (int code : DefinedBasketCodes()) {
        if (code < 1 || code > kCodes) continue;
        if (codeMin_[code] != minProcess_ || codeMax_[code] != maxProcess_ ||
            codeMinTime_[code] != minTime_ || codeRespectMax_[code] != respectMax_)
            return true;
    }
    return false;
}

// -- basket passages ---------------------------------------------------------------------------

namespace {
// An object of exactly the class is taken without a search of the class hierarchy.
template <class T> T* OfClass(ModelObject* node) {
    if (node->ClassName() != T::kClassName) return nullptr;
    // The exact type match makes the static_cast valid. A node that has the class name but another
    // C++ type goes through dynamic_cast, which gives nullptr if it does not fit.
    return typeid(*node) == typeid(T) ? static_cast<T*>(node) : dynamic_cast<T*>(node);
}

// The accessories and instruments below node, in the tree's order; outer tells whether no
// accessory lies between node and the position.
void CollectSurroundings(ModelObject* node, bool outer, PositionSurroundings& s) {
    const int count = node->ChildCount();
    for (int i = 0; i < count; ++i) {
        ModelObject* child = node->Child(i);
        const bool accessoryClass = child->ClassName() == clsAccessory::kClassName;
        // This list goes by the class name alone, while the accessories list below also needs the
        // C++ type to fit.
        if (accessoryClass && outer) s.outerAccessories.push_back(child);
        if (auto* a = accessoryClass ? OfClass<clsAccessory>(child) : nullptr) s.accessories.push_back(a);
        if (auto* instrument = OfClass<clsInstrument>(child)) s.instruments.push_back(instrument);
        // Once an accessory has been passed, outer stays false for its whole subtree. A pump
        // inside a lid is thus in accessories but not in outerAccessories.
        CollectSurroundings(child, outer && !accessoryClass, s);
    }
}

// The nodes of the accessories' class at or below node, in the tree's order.
void CollectAccessoryNodes(ModelObject* node, std::vector<ModelObject*>& out) {
    if (node->ClassName() == clsAccessory::kClassName) out.push_back(node);
    const int count = node->ChildCount();
    for (int i = 0; i < count; ++i)
        CollectAccessoryNodes(node->Child(i), out);
}

// The accessories a shallow passage at node counts: those directly below it (of the class
// and its type), each with the accessory nodes of its subtree.
void CollectPassageCounted(ModelObject* node, std::vector<ModelObject*>& out) {
    const int count = node->ChildCount();
    for (int i = 0; i < count; ++i)
        if (auto* a = OfClass<clsAccessory>(node->Child(i))) CollectAccessoryNodes(a, out);
}
} // namespace

const PositionSurroundings& clsPosition::Surroundings() const {
    // The lists hold plain pointers, so they serve only while both the model revision and the
    // count of destroyed targets are unchanged. A change to the tree that touches neither would
    // leave pointers to removed nodes in use.
    if (surroundingsMade_ && surroundingsRevision_ == gModelRevision &&
        surroundingsDestroyed_ == gWeakTargetsDestroyed) [[likely]]
        return surroundings_;
    auto* self = const_cast<clsPosition*>(this);
    PositionSurroundings s;
    if (auto* instrument = OfClass<clsInstrument>(self)) s.instruments.push_back(instrument);
    CollectSurroundings(self, true, s);
    CollectPassageCounted(self, s.passageCounted);
    s.module = FindParentOfClass(self, QStringLiteral("Module"));
    // The result is built aside and moved in whole, with its two stamps set after it. Callers hold
    // a reference to this member, so its contents can change under them at a later call.
    surroundings_ = std::move(s);
    surroundingsRevision_ = gModelRevision;
    surroundingsDestroyed_ = gWeakTargetsDestroyed;
    surroundingsMade_ = true;
    return surroundings_;
}

ModelObject* clsPosition::AccessoryBelow(const QString& typ) const {
    // The first match in tree order wins, and an empty typ accepts whichever outer accessory comes
    // first.
    for (ModelObject* a : Surroundings().outerAccessories)
        if (typ.isEmpty() || a->Typ() == typ) return a;
    return nullptr;
}

// Adds one basket to the accessories that a passage at node touches. The deep form covers the
// whole subtrees of node's children; the other covers accessories directly below node and those
// nested in them. A null node is ignored.
void clsPosition::AddPassageToAccessories(ModelObject* node, bool deep) {
    if (!node) return;
    if (deep) {
        // Every take passes here with its robot, which seldom has children: walked in place,
        // without a list of them made first. Counting changes no node.
        const int count = node->ChildCount();
        for (int i = 0; i < count; ++i)
            for (ModelObject* a : GetObjectsOfClass(QStringLiteral("Accessory"), node->Child(i), true))
                a->SetBasketsCount(a->BasketsCount() + 1);
        return;
    }
    // Every put passes here: a position's list is kept with its surroundings (counting changes
    // no node), where walking its children read every one of them, accessory or not.
    if (typeid(*node) == typeid(clsPosition)) {
        // The exact type test above makes this cast valid. An object of a class derived from
        // clsPosition would take the general path below instead.
        for (ModelObject* counted : static_cast<clsPosition*>(node)->Surroundings().passageCounted)
            counted->SetBasketsCount(counted->BasketsCount() + 1);
        // The user objects' accessories count only outside positions.
        return;
    }
    std::vector<ModelObject*> counted;
    CollectPassageCounted(node, counted);
    for (ModelObject* o : counted)
        o->SetBasketsCount(o->BasketsCount() + 1);
    AddToBasketsCountInDescendantUserObjects(node);
}

void clsPosition::AddToBasketsCountInDescendantUserObjects(ModelObject* node) {
    // Nodes with a position or the control panel as parent are left out. Elsewhere the accessories
    // below user objects directly under node count one basket.
    if (!node || FindParentOfClass(node, kClass) || FindParentOfClass(node, QStringLiteral("Control Panel")))
        return;
    for (ModelObject* child : node->Children()) {
        if (child->ClassName() != QLatin1String("User Object")) continue;
        for (ModelObject* a : GetObjectsOfClass(QStringLiteral("Accessory"), child, true))
            a->SetBasketsCount(a->BasketsCount() + 1);
    }
}

// -- denominations and names ------------------------------------------------------------------

ModelObject* clsPosition::Liquid() const {
    return FindNodeOfClass(const_cast<clsPosition*>(this), QStringLiteral("Liquid"));
}

QString clsPosition::ShownId() const {
    if (ID.isEmpty()) return {};
    // The dictionary may show an ID as another character. When it has none for this ID, the ID
    // itself is shown.
    const QChar shown = gPositionIdDictionaries.Shown(ID.at(0));
    return shown.isNull() ? ID : QString(shown);
}

QString clsPosition::OwnName() const {
    const QString text = Text();
    if (!HookShowPositionIds()) return text;
    // The prefix exactly as the tree puts it in front.
    const QString prefix = ShownId() + QStringLiteral(": ");
    // With the shown ID "A", the text "A: Rinse" gives "Rinse". A text without that exact prefix
    // comes back unchanged.
    return text.startsWith(prefix) ? text.mid(prefix.size()) : text;
}

QString clsPosition::Denomination(QString* t, QString* lt) const {
    // Both arguments go in and out: a null pointer or an empty string means the position's own
    // type or liquid is used, and a non-null string receives the value used. For types other than
    // Tank, lt is not touched.
    QString type = t ? *t : QString();
    if (type.isEmpty()) type = Typ();
    if (t) *t = type;
    if (type != QLatin1String("Tank")) return LetterOf(kTypeLetters, type);
    QString liquid = lt ? *lt : QString();
    if (liquid.isEmpty())
        if (ModelObject* l = Liquid()) liquid = l->Typ();
    if (lt) *lt = liquid;
    // A tank with City Water gives "R". One without a liquid, or with a liquid missing from the
    // table, gives "T".
    if (liquid.isEmpty()) return QStringLiteral("T");
    const QString letter = LetterOf(kLiquidLetters, liquid);
    return letter.isEmpty() ? QStringLiteral("T") : letter;
}

QString clsPosition::DenominationHelp(const QString& letters) const {
    QString help;
    auto line = [&](const QString& letter, const QString& name) {
        help += QStringLiteral("\r\n") + letter + QStringLiteral(" = ") + Translate(name);
    };
    for (const QString& type : Types()) {
        // Tank is left out of the loop because its line follows below whatever letters holds. For
        // the other entries an empty letters means no filter.
        if (type == QLatin1String("Tank")) continue;
        const QString letter = LetterOf(kTypeLetters, type);
        if (letters.isEmpty() || (!letter.isEmpty() && letters.contains(letter))) line(letter, type);
    }
    line(QStringLiteral("T"), QStringLiteral("Tank"));
    help += QStringLiteral("\r\n\t") +
            Translate(QStringLiteral("If position type is Tank and Liquid has been defined:"));
    for (const QString& liquid : ObjectKindTypes(QStringLiteral("Liquid"))) {
        const QString letter = LetterOf(kLiquidLetters, liquid);
        if (letters.isEmpty() || (!letter.isEmpty() && letters.contains(letter))) line(letter, liquid);
    }
    return help;
}

void clsPosition::RenameAccessories(const QString& type) {
    std::vector<ModelObject*> found;
    for (ModelObject* a : GetObjectsOfClass(QStringLiteral("Accessory"), this, true))
        if (a->Typ() == type) found.push_back(a);
    // The number appears from two accessories on: in a position "Rinse" two pumps become "Pump 1,
    // Rinse" and "Pump 2, Rinse", a single one "Pump, Rinse". They are collected first because the
    // total decides the form.
    const int n = static_cast<int>(found.size());
    for (int i = 0; i < n; ++i) {
        QString name = Translate(type);
        if (n >= 2) name += QStringLiteral(" %1").arg(i + 1);
        found[static_cast<std::size_t>(i)]->SetText(name + QStringLiteral(", ") + Text());
    }
}

void clsPosition::RenameAllAccessories() {
    for (const QString& type : ObjectKindTypes(QStringLiteral("Accessory")))
        if (type != QLatin1String("User Accessory") && type != QLatin1String("User Object"))
            RenameAccessories(type);
    // User accessories and user objects are named after their picture, which tells them apart
    // better than their type. Without a picture the type name is used.
    auto nameAfterImage = [&](const QString& className, const QString& type) {
        for (ModelObject* o : GetObjectsOfClass(className, this, true)) {
            if (o->Typ() != type) continue;
            const QString image = o->Image();
            const QString base = image.isEmpty() ? type : BaseNameOfImage(image);
            o->SetText(Translate(base) + QStringLiteral(", ") + Text());
        }
    };
    nameAfterImage(QStringLiteral("Accessory"), QStringLiteral("User Accessory"));
    nameAfterImage(QStringLiteral("User Object"), QStringLiteral("User Object"));
}

// -- graphic ----------------------------------------------------------------------------------

void clsPosition::SetImage(const QString& name) {
    image_ = ApplyBoxPicture(control_.get(), AdoptImageName(name));
    GraphicChanged();
}

void clsPosition::Move(float x, float y, float w, float h) {
    // The parameters are copies, so a size taken from the picture does not reach the caller.
    // MoveTo hands it back through its references.
    MoveTo(x, y, w, h);
}

void clsPosition::MoveTo(float x, float y, float& w, float& h) {
    GraphicControl* c = control_.get();
    if (!c) return;
    if (!c->Fixed) {
        // The old corner is needed for the shift of the children further down and must be read
        // before the label changes. A move from left 100 to 150 shifts maintenance and user
        // objects by 50.
        const float oldLeft = c->label.Left, oldTop = c->label.Top;
        // An unstretched picture keeps its own size, which replaces the size asked for. If that
        // size cannot be found, w and h stay as given.
        if (!image_.isEmpty() && !c->Stretch)
            if (auto size = PictureSizeTwips(image_)) {
                w = static_cast<float>(size->width());
                h = static_cast<float>(size->height());
            }
        c->label = {x, y, w, h};
        if (c->Stretch)
            c->image = {x, y, w, h};
        else
            c->image = {x, y, c->image.Width, c->image.Height};
        if (ModelObject* liquid = Liquid()) liquid->Move(0, 0, 0, 0);
        ShiftChildControls(this, {QStringLiteral("Maintenance"), QStringLiteral("User Object")}, x - oldLeft,
                           y - oldTop);
        GraphicChanged();
        // A project being read keeps the places it saved.
        if (!gLoadingInstallation) MoveAccessories(nullptr);
    }
    HookRedrawMain();
}

void clsPosition::MoveAccessories(clsAccessory* only) {
    gLayoutPositionAccessories(*this, only);
}

void clsPosition::Zorder(int pos) {
    if (!control_) return;
    ZorderLabelAndImage(control_.get(), pos == 1, ZorderSteps::ImageFirst);
    // The order builds the layers: the box and picture first, then the liquid, then the
    // accessories, so that the position does not cover its own contents.
    if (pos != 1) {
        if (ModelObject* liquid = Liquid()) liquid->Zorder(0);
        BringAccessoriesToFront(this);
    }
    GraphicChanged();
}

ModelObject* clsPosition::CopyObject(ModelObject* target) {
    return CopyCommonSettings(target);
}

void FreeRobotCoordinatesOf(const ModelObject* object) {
    for (clsRobot* robot : gRobots.Objects())
        robot->Coordinates.FreeCoordinatesOf(object);
}

void clsPosition::Remove() {
    // Inputs and other cross references to the position are weak and empty themselves
    // once it is gone; a robot's coordinate at it is freed, or it would be saved as a
    // coordinate without position.
    HookMarkObjectRemoved(this);
    // When the whole installation is being cleared, the search through the robots for each
    // position is left out.
    if (!gClearingInstallation) FreeRobotCoordinatesOf(this);
    RemoveAllChildren();
    // The answer is kept in a local variable because the position's members cannot be used once
    // the next call has destroyed it.
    const bool inTree = HasNode();
    RemoveNodeAndDestroy(); // the position is gone from here on
    // While the whole installation is emptied the line is not ordered after each position.
    if (inTree && !gClearingInstallation) OrderLinePositions();
}

// -- text record --------------------------------------------------------------------------------

QString clsPosition::MakeData() {
    QString record = MakeRecordHead(*this, kClass, Typ());
    if (control_) record += MakeControlData(*control_);
    FieldWriter w;
    w.Add(image_);
    // Fixed comes before visible here, and ReadData reads the fields by position alone. A field
    // added or moved needs the same change there.
    w.AddFlag(Fixed());
    w.AddFlag(Visible());
    w.Add(minProcess_);
    w.Add(maxProcess_);
    w.Add(maxBaskets_ - OvenTrimmer);
    w.Add(respectMax_);
    w.Add(minTime_);
    w.AddAbsFlag(RegisterVisit);
    // One group of four values per entry of GetAllCodes, without the code itself. Reading
    // therefore matches groups to codes by order alone and needs the same baskets and codes as at
    // writing.
    for (int code : GetAllCodes()) {
        w.Add(CodeMin(code)).Add(CodeMax(code)).Add(CodeRespectMax(code)).Add(CodeMinTime(code));
    }
    w.AddFlag(Renamed);
    w.Add(LatestBasketStack);
    record += w.Text();
    return record;
}

void clsPosition::ReadData(const QString& rest) {
    FieldReader reader(rest);
    if (!ReadObjectHead(reader, *this)) return;
    if (!ReadControlAndImage(reader, *this)) return;
    if (auto f = reader.Next()) SetFixed(FieldFlag(*f));
    if (auto f = reader.Next()) SetVisible(FieldFlag(*f));
    // The limits are assigned directly, past the setters, so reading cannot ask about individual
    // values. A field that is missing leaves its member unchanged, except for the minimum time,
    // which becomes 0.
    if (auto f = reader.Next()) minProcess_ = Whole32(*f);
    if (auto f = reader.Next()) maxProcess_ = Whole32(*f);
    if (auto f = reader.Next()) maxBaskets_ = Whole32(*f);
    if (auto f = reader.Next()) respectMax_ = Whole32(*f);
    if (auto f = reader.Next())
        minTime_ = Whole32(*f);
    else
        minTime_ = 0;
    if (auto f = reader.Next()) RegisterVisit = FieldFlag(*f);
    // This must follow the four limits above, because a blank field in a group falls back to them.
    ReadCodeGroups(reader);
    if (auto f = reader.Next()) {
        // A blank field keeps the present value of Renamed instead of being read as a flag.
        if (!f->trimmed().isEmpty()) Renamed = FieldFlag(*f);
    }
    if (auto f = reader.Next()) LatestBasketStack = f->trimmed();
    GraphicChanged();
}

void clsPosition::ReadCodeGroups(FieldReader& reader) {
    // The writer puts one group of four fields per code of GetAllCodes, then two fields
    // (renamed, latest basket stack). Older files stored all 64 codes in order. The layout
    // is told by the number of fields the record holds; a length rule would misread a
    // record of many codes with large values.
    const std::vector<int> codes = GetAllCodes();
    const int fields = reader.CompleteFieldsLeft();
    // With 3 codes current is 12, so 12 to 14 remaining fields mean the current layout. A record
    // with 256 or more fields is then taken as the older one with 64 codes.
    const int current = 4 * static_cast<int>(codes.size());
    const bool currentLayout = fields >= current && fields <= current + 2;
    std::vector<int> order;
    if (!currentLayout && fields >= 4 * kCodes) {
        for (int code = 1; code <= kCodes; ++code)
            order.push_back(code);
    } else {
        // This also serves records too short for either layout; the values they lack take the
        // fallbacks.
        order = codes;
    }
    for (int code : order) {
        auto value = [&](std::int32_t fallback) -> std::int32_t {
            // Each call consumes one field even when it is blank, so the four calls below must
            // stay in the order in which MakeData writes them.
            auto f = reader.NextView();
            if (!f || f->trimmed().isEmpty()) return fallback;
            return Whole32(*f);
        };
        SetCodeMin(code, value(minProcess_));
        SetCodeMax(code, value(maxProcess_));
        SetCodeRespectMax(code, value(respectMax_));
        const std::int32_t minTime = value(minTime_);
        // A stored 0 or negative minimum time is read but not applied, and the code keeps the
        // value it had.
        if (minTime > 0) SetCodeMinTime(code, minTime);
    }
}

} // namespace orbel
