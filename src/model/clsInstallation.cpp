/*
 * Provides the root object of an installation, which makes itself known through gInstallation,
 * finds its main parts and renames what lies below it. Construction also sets gAllowedPositionIds,
 * so even a short-lived root touches shared state. Renaming works from the top down: modules,
 * positions, robots and the panel come first, because instruments, liquids and maintenances are
 * named after their parents.
 */
#include "model/clsInstallation.h"

#include "model/ModelHooks.h"
#include "model/ModelQueries.h"
#include "model/PositionIds.h"
#include "model/clsAllowedObject.h"
#include "model/clsCleaningLine.h"
#include "model/clsMasterBasket.h"
#include "model/clsModule.h"
#include "model/clsPanel.h"
#include "model/clsPosition.h"
#include "platform/Prompter.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"

#include <QFileInfo>

namespace orbel {

static const ClassRegistration reg{QStringLiteral("Installation"),
                                   [] { return std::make_unique<clsInstallation>(); }};

namespace {
// Holds 16 letters. mid() past the end gives an empty string, so a 17th robot would be named with
// its type and a blank only.
const QString kRobotLetters = QStringLiteral("ABCDEFGHIJKLMNOP");
}

clsInstallation::clsInstallation() : ModelObject(kClassName) {
    // The newest root takes over gInstallation, even when another one exists; the destructor
    // passes it on again.
    gInstallation = this;
    gAllowedPositionIds = GetAllowedPositionsSequence(false);
    InitializeFamilies();
    Started = QDateTime::currentDateTime();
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
    gInstallation = nullptr;
    // The first other installation at the top level takes over. This object may still be listed
    // and would pass the cast while its destructor runs, hence the test against this.
    for (ModelObject* top : gNodes().TopLevel())
        if (auto* i = dynamic_cast<clsInstallation*>(top); i && i != this) {
            gInstallation = i;
            break;
        }
}

void clsInstallation::InitializeFamilies() {}

clsCleaningLine* clsInstallation::CleaningLine() const {
    // The search takes a non-const node, hence the const_cast. When nothing is found, the cast of
    // null gives null again.
    return dynamic_cast<clsCleaningLine*>(
        FindNodeOfClass(const_cast<clsInstallation*>(this), clsCleaningLine::kClassName));
}

clsPanel* clsInstallation::Panel() const {
    return dynamic_cast<clsPanel*>(FindNodeOfClass(const_cast<clsInstallation*>(this), clsPanel::kClassName));
}

void clsInstallation::SetTyp(const QString& value) {
    typ_ = value;
    // An empty type is stored but leaves the present text alone.
    if (!value.isEmpty()) SetText(Translate(value));
}

void clsInstallation::SetNode() {
    SetText(Translate(ClassName()));
}

void clsInstallation::SetPicturePath(const QString& path) {
    picturePath_ = path;
    if (gModelHooks().showInstallationPicture)
        gModelHooks().showInstallationPicture(!path.isEmpty() && QFileInfo::exists(path) ? path : QString());
    HookRedrawMain();
}

double clsInstallation::CurrentOperation() const {
    if (!Started.isValid()) return 0;
    // Milliseconds to hours: 5400000 ms gives 1.5. Without a valid start time the result is 0.
    return static_cast<double>(Started.msecsTo(QDateTime::currentDateTime())) / 3600000.0;
}

// Renames what belongs to the given node, or to the whole installation when node is null. The user
// is asked first when no node is given or ask is set, but not during a validation run; Cancel
// leaves every name as it was.
void clsInstallation::RenameAllChildren(ModelObject* node, bool ask) {
    // Noted before node falls back to this, because both the question and the last calls depend on
    // it.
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
    // The display of position ids is switched off for the renaming and not switched on again here.
    if (HookShowPositionIds()) HookSetShowPositionIds(false);
    int robot = 0;
    // Looks at direct children only; deeper objects are reached through the line, the positions
    // and the panel.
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
            // Letters follow the order among the children: the first robot gets "A", the second
            // "B", whatever their types.
            child->SetText(child->Typ() + ' ' + kRobotLetters.mid(robot - 1, 1));
        } else if (c == clsPanel::kClassName) {
            child->SetText(Translate(clsPanel::kClassName));
            static_cast<clsPanel*>(child)->RenameDescendants();
        }
    }
    // The loop above handles children only, so a module or position given as the node has its own
    // accessories renamed here.
    if (auto* m = dynamic_cast<clsModule*>(node))
        m->RenameAllAccessories();
    else if (auto* p = dynamic_cast<clsPosition*>(node))
        p->RenameAllAccessories();
    ModelObject* n = givenNothing ? nullptr : node;
    // These must come last: they copy the parent's text, which has to be final by now.
    RenameAllInstruments(n);
    RenameAllLiquids(n);
    RenameAllMaintenances(n);
    HookSetBusy(false);
}

// Walks from the node, or from the installation when it is null, and names each object of the
// class after its parent. If the translation leaves the word as it is, a maintenance below "Robot
// A" becomes "Maintenance, Robot A". Without a parent the name ends in a comma and a blank.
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

// Lists the master baskets among the direct children from last to first, leaving out templates.
std::vector<clsMasterBasket*> clsInstallation::GetAllMasterBaskets() const {
    std::vector<clsMasterBasket*> out;
    auto children = Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (auto* m = dynamic_cast<clsMasterBasket*>(*it); m && !m->Template) out.push_back(m);
    return out;
}

// The first direct child marked as a template is the default; null when there is none.
clsMasterBasket* clsInstallation::GetDefaultMasterBasket() const {
    for (ModelObject* c : Children())
        if (auto* m = dynamic_cast<clsMasterBasket*>(c); m && m->Template) return m;
    return nullptr;
}

} // namespace orbel
