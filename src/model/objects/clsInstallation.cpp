/*
 * Keeps the root of the model tree: construction makes the object the global installation and
 * rebuilds the instrument families, and destruction hands that role to another root if the tree
 * has one. Renaming works from the root or a given node, giving parents their new texts before the
 * instruments, liquids and maintenances whose names contain them. The text record carries the
 * root's own fields together with global layout and timing settings, so reading a record changes
 * process-wide state. MakeData and ReadData handle the fields in one fixed order, which has to
 * stay the same in both.
 */
#include "model/objects/clsInstallation.h"

#include "model/objects/InstrumentFamily.h"
#include "model/objects/ModelHooks.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/PositionIds.h"
#include "model/objects/RecordFields.h"
#include "model/objects/clsAllowedObject.h"
#include "model/objects/clsCleaningLine.h"
#include "model/objects/clsMaintenance.h"
#include "model/objects/clsMasterBasket.h"
#include "model/objects/clsModule.h"
#include "model/objects/clsPanel.h"
#include "model/objects/clsPosition.h"
#include "platform/Prompter.h"
#include "platform/Scheduler.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"

#include <QFileInfo>

namespace orbel {

// Each object the factory makes runs the constructor below, so even a short-lived one replaces
// gInstallation and refills the families.
static const ClassRegistration reg{QStringLiteral("Installation"),
                                   [] { return std::make_unique<clsInstallation>(); }};

namespace {
const QString kRobotLetters = QStringLiteral("ABCDEFGHIJKLMNOP");
}

clsInstallation::clsInstallation() : ModelObject(kClassName) {
    gInstallation = this;
    gAllowedPositionIds = GetAllowedPositionsSequence(false);
    InitializeFamilies();
    Started = CurrentDateTime();
    RegisterAllowedObjects(ClassName(), {
                                            QStringLiteral("Robot; 16; 1; 1;"),
                                            QStringLiteral("Cleaning Line; 1; 1; 1;"),
                                            QStringLiteral("Control Panel; 1; 1; 1;"),
                                            QStringLiteral("Master Basket; 64; 1; 1;"),
                                            QStringLiteral("Maintenance; 10; 0; 0;"),
                                            QStringLiteral("User Object; 10; 0; 0;"),
                                            QStringLiteral("Accessory; 10; 0; 0;"),
                                        });
}

clsInstallation::~clsInstallation() {
    // A throw-away root (made to read a type list) must not leave the tree's root unreachable.
    if (gInstallation != this) return;
    // If root A exists and a temporary B was built after it, destroying B finds A among the top
    // nodes and makes it current again. The comparison with this is needed because an object still
    // casts to its own class inside its destructor.
    gInstallation = nullptr;
    for (ModelObject* top : gNodes().TopLevel())
        if (auto* i = dynamic_cast<clsInstallation*>(top); i && i != this) {
            gInstallation = i;
            break;
        }
}

// Clears before filling, so a repeated call starts from an empty list. The first registered family
// becomes the default for new instruments; with none registered the default is an empty name.
void clsInstallation::InitializeFamilies() {
    gFamilies().Clear();
    if (gMakeFamilies) gMakeFamilies();
    const InstrumentFamily* first = gFamilies().First();
    gDefaultFamily = first ? first->ClassName() : QString();
}

clsCleaningLine* clsInstallation::CleaningLine() const {
    return dynamic_cast<clsCleaningLine*>(
        FindNodeOfClass(const_cast<clsInstallation*>(this), clsCleaningLine::kClassName));
}

clsPanel* clsInstallation::Panel() const {
    return dynamic_cast<clsPanel*>(FindNodeOfClass(const_cast<clsInstallation*>(this), clsPanel::kClassName));
}

void clsInstallation::SetTyp(const QString& value) {
    typ_ = value;
    if (!value.isEmpty()) SetText(Translate(value));
}

void clsInstallation::SetNode() {
    SetText(Translate(ClassName()));
}

// The path is kept even when the file is missing, so MakeData writes it back unchanged; only the
// hook is given an empty string in that case.
void clsInstallation::SetPicturePath(const QString& path) {
    picturePath_ = path;
    if (gModelHooks().showInstallationPicture)
        gModelHooks().showInstallationPicture(!path.isEmpty() && QFileInfo::exists(path) ? path : QString());
    HookRedrawMain();
}

// An unset start counts as no time. Milliseconds are divided by those of an hour: 5400000 gives
// 1.5, which Operation adds to the stored hours.
double clsInstallation::CurrentOperation() const {
    if (!Started.isValid()) return 0;
    return static_cast<double>(Started.msecsTo(CurrentDateTime())) / 3600000.0;
}

// The question appears when no node is given or ask is true, but not during validation, so a null
// node asks even with ask false. Cancel leaves before anything has been renamed or the busy state
// set.
void clsInstallation::RenameAllChildren(ModelObject* node, bool ask) {
    const bool givenNothing = node == nullptr;
    if (!gValidationRunning && (givenNothing || ask)) {
        QString text = Translate(QStringLiteral("Caution!")) + QStringLiteral("\r\n") +
                       Translate(QStringLiteral("This action will rename and renumber")) +
                       QStringLiteral("\r\n") + Translate(QStringLiteral("Modules")) +
                       QStringLiteral("\r\n") + Translate(QStringLiteral("Positions")) +
                       QStringLiteral("\r\n") + Translate(QStringLiteral("Accessories")) +
                       QStringLiteral("\r\n") + Translate(QStringLiteral("Instruments")) +
                       QStringLiteral("\r\n\r\n") +
                       Translate(QStringLiteral("Press 'Cancel' to modify them manually!"));
        if (MsgBox(text, MsgButtons::OKCancel, MsgIcon::Information, HookRenameAllCaption(), 2) ==
            MsgResult::Cancel)
            return;
    }
    HookSetBusy(true);
    if (!node) node = this;
    const PositionIdsOff idsOff;
    if (givenNothing) {
        // The installation keeps a name of its own; the default name and the template's
        // codes follow the language.
        if (IsTranslationOf(Text(), ClassName())) SetText(Translate(ClassName()));
        if (clsMasterBasket* templateBasket = GetDefaultMasterBasket()) templateBasket->RetranslateTemplate();
    }
    // Counts the robots only, in child order: other children between them do not use up a letter.
    // The third robot gets its type, a blank and C.
    int robot = 0;
    for (ModelObject* child : node->Children()) {
        const QString& c = child->ClassName();
        if (c == clsCleaningLine::kClassName) {
            auto* line = static_cast<clsCleaningLine*>(child);
            line->RenameAllModules();
            line->RenameAllPositions(nullptr, false, true);
            line->SetText(Translate(clsCleaningLine::kClassName));
            for (clsPosition* p : gLinePositions.Objects())
                p->RenameAllAccessories();
        } else if (c == QLatin1String("Robot")) {
            ++robot;
            child->SetText(child->Typ() + ' ' + kRobotLetters.mid(robot - 1, 1));
        } else if (c == clsPanel::kClassName) {
            child->SetText(Translate(clsPanel::kClassName));
            static_cast<clsPanel*>(child)->RenameDescendants();
        }
    }
    // The loop above handles cleaning line, robot and panel children only, so a module or position
    // given as node has its accessories renamed here.
    if (auto* m = dynamic_cast<clsModule*>(node))
        m->RenameAllAccessories();
    else if (auto* p = dynamic_cast<clsPosition*>(node))
        p->RenameAllAccessories();
    // The three calls below build names from the parent's text and so must come last; run earlier,
    // they would pick up texts about to be replaced. A null n makes each start at the root again.
    ModelObject* n = givenNothing ? nullptr : node;
    RenameAllInstruments(n);
    RenameAllLiquids(n);
    RenameAllMaintenances(n);
    HookSetBusy(false);
}

// Matches the exact class name and writes the name, a comma and the parent's text: type
// Temperature below a parent called Bath 3 becomes "Temperature, Bath 3", apart from translation.
// Without a parent the text ends after the comma and blank. Maintenances pass false and show their
// class name instead of the type.
void clsInstallation::RenameWithParentText(ModelObject* node, const QString& className, bool translatedTyp) {
    if (!node) node = this;
    node->Walk([&](ModelObject* o) {
        if (o->ClassName() != className) return;
        QString parentText = o->Parent() ? o->Parent()->Text() : QString();
        QString name = translatedTyp ? Translate(o->Typ()) : Translate(className);
        o->SetText(name + QStringLiteral(", ") + parentText);
    });
}

void clsInstallation::RenameAllInstruments(ModelObject* node) {
    RenameWithParentText(node, QStringLiteral("Instrument"), true);
}
void clsInstallation::RenameAllLiquids(ModelObject* node) {
    RenameWithParentText(node, QStringLiteral("Liquid"), true);
}
void clsInstallation::RenameAllMaintenances(ModelObject* node) {
    RenameWithParentText(node, QStringLiteral("Maintenance"), false);
}

std::vector<clsMasterBasket*> clsInstallation::GetAllMasterBaskets() const {
    std::vector<clsMasterBasket*> out;
    auto children = Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (auto* m = dynamic_cast<clsMasterBasket*>(*it); m && !m->Template) out.push_back(m);
    return out;
}

clsMasterBasket* clsInstallation::GetDefaultMasterBasket() const {
    for (ModelObject* c : Children())
        if (auto* m = dynamic_cast<clsMasterBasket*>(c); m && m->Template) return m;
    return nullptr;
}

} // namespace orbel

// -- text record --------------------------------------------------------------------------------

namespace orbel {

namespace {
// A response time as the record keeps it: 1 to maximum seconds, else the default.
int TimeField(int seconds, int fallback, int maximum = 60) {
    // Out-of-range values fall back, they are not clamped: with a maximum of 60, 61 gives the
    // fallback and 60 stays.
    return seconds < 1 || seconds > maximum ? fallback : seconds;
}
// The external liftout's immersion time may last up to 239 seconds, its upstroke up to one
// second short of an hour (the menu offers that much).
constexpr int kMaxImmersionTime = 239;
constexpr int kMaxUpstrokeTime = 3599;
// A layout proportion: 1 to 100 percent, else 20.
int PercentField(int percent) {
    return percent < 1 || percent > 100 ? 20 : percent;
}
// The twips per pixel of the screen the record was written on; the graphic works in twips
// at 15 per pixel.
constexpr int kTwipsPerPixel = 15;
} // namespace

QString clsInstallation::MakeData() {
    FieldWriter w;
    // ReadData passes over the two pixel factors and the 0, but they must stay in place to keep
    // the later fields in position.
    w.Add(picturePath_).Add(kTwipsPerPixel).Add(kTwipsPerPixel).Add(0);
    w.Add(gMargin).Add(gLineDivisor).Add(GraphicsLayout(4)).Add(GraphicsLayout(5));
    // Written as seconds since midnight: 00:02:30 gives 150, an unset time 0.
    w.Add(gDefaultResidenceTime.isValid() ? QTime(0, 0).secsTo(gDefaultResidenceTime) : 0);
    w.Add(TimeField(gLidsResponseTime, 1)).Add(TimeField(gExtLiftoutUpstrokeTime, 10, kMaxUpstrokeTime));
    w.Add(TimeField(gExtLiftoutImmersionTime, 10, kMaxImmersionTime)).Add(TimeField(gChainStepTime, 10));
    for (int i = 0; i <= 3; ++i)
        w.Add(PercentField(GraphicsLayout(i)));
    w.Add(TimeField(gSprayRampTime, 10)).AddFlag(Defined).Add(gASSP);
    return MakeRecordHead(*this, kClassName, Typ()) + w.Text();
}

// Reading stops at the first missing field: values already read stay set, and the remaining fields
// and globals keep what they held before.
void clsInstallation::ReadData(const QString& rest) {
    FieldReader reader(rest);
    if (!ReadObjectHead(reader, *this)) return;
    const auto picture = reader.Next();
    if (!picture) return;
    SetPicturePath(*picture);
    for (int i = 0; i < 3; ++i)
        if (!reader.Skip()) return;
    int* wholes[] = {&gMargin, &gLineDivisor, &GraphicsLayout(4), &GraphicsLayout(5)};
    for (int* target : wholes) {
        const auto f = reader.Next();
        if (!f) return;
        *target = static_cast<int>(WholeNumber(*f));
    }
    // addSecs counts from midnight and wraps after a day: 150 gives 00:02:30, 90000 gives 01:00.
    if (const auto f = reader.Next())
        gDefaultResidenceTime = QTime(0, 0).addSecs(static_cast<int>(WholeNumber(*f)));
    else
        return;
    struct Time {
        int* target;
        int fallback, maximum;
    };
    // Fallbacks and maxima must match those MakeData passes for the same globals; an upstroke of
    // 3600 comes back as 10.
    const Time times[] = {{&gLidsResponseTime, 1, 60},
                          {&gExtLiftoutUpstrokeTime, 10, kMaxUpstrokeTime},
                          {&gExtLiftoutImmersionTime, 10, kMaxImmersionTime},
                          {&gChainStepTime, 10, 60}};
    for (const Time& t : times) {
        const auto f = reader.Next();
        if (!f) return;
        *t.target = TimeField(static_cast<int>(WholeNumber(*f)), t.fallback, t.maximum);
    }
    for (int i = 0; i <= 3; ++i) {
        const auto f = reader.Next();
        if (!f) return;
        GraphicsLayout(i) = PercentField(static_cast<int>(WholeNumber(*f)));
    }
    if (const auto f = reader.Next())
        gSprayRampTime = TimeField(static_cast<int>(WholeNumber(*f)), 10);
    else
        return;
    if (const auto f = reader.Next())
        Defined = FieldFlag(*f);
    else
        return;
    if (const auto f = reader.Next()) gASSP = *f;
}

void clsInstallation::CheckAllMaintenances() {
    CheckAllMaintenanceObjects();
}

} // namespace orbel
