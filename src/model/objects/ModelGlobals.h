#pragma once
// Shared state of the installation model: the root, the line, the derived collections, the
// I/O capacities and the layout values. The derived collections are rebuilt from the tree
// (ModelQueries) and reset when the installation is cleared (ResetModelGlobals).

#include "model/objects/ModelObject.h"
#include "model/objects/ModelTree.h"
#include "shell/ShellGlobals.h"

#include <QDateTime>
#include <QString>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace orbel {

class clsInstallation;
class clsCleaningLine;
class clsRobot;
class clsPosition;
class clsAccessory;
class clsResponseObject;
class clsAllowedObject;
class AllowedObjectList;

// An ordered collection of weak references under unique text keys (keys compare exactly).
template <class T> class KeyedRefs {
public:
    // False (nothing added) when the key is taken.
    bool Add(const QString& key, T* item) {
        if (Contains(key)) return false;
        items_.push_back({key, ObjectRef<T>(item)});
        return true;
    }
    bool Contains(const QString& key) const {
        for (const auto& e : items_)
            if (e.first == key) return true;
        return false;
    }
    T* Item(const QString& key) const {
        for (const auto& e : items_)
            if (e.first == key) return e.second.get();
        return nullptr;
    }
    T* At(int index) const { // 0-based
        return index >= 0 && index < Count() ? items_[static_cast<std::size_t>(index)].second.get() : nullptr;
    }
    const QString& KeyAt(int index) const { return items_[static_cast<std::size_t>(index)].first; }
    int Count() const { return static_cast<int>(items_.size()); }
    void Clear() { items_.clear(); }
    // The first living object, as Objects().front() without the list of all.
    T* First() const {
        for (const auto& e : items_)
            if (T* p = e.second.get()) return p;
        return nullptr;
    }
    std::vector<T*> Objects() const {
        std::vector<T*> out;
        out.reserve(items_.size());
        for (const auto& e : items_)
            if (T* p = e.second.get()) out.push_back(p);
        return out;
    }
    QStringList Keys() const {
        QStringList out;
        for (const auto& e : items_)
            out << e.first;
        return out;
    }

private:
    std::vector<std::pair<QString, ObjectRef<T>>> items_;
};

// -- root and line (set by their constructors, cleared by their destructors) ---------------
inline clsInstallation* gInstallation = nullptr;
inline clsCleaningLine* gCleaningLine = nullptr;

// -- tree ----------------------------------------------------------------------------------
// The node collection is gNodes() (ModelTree.h).
inline long gNodeKeyCounter = 0;
// gLoadingInstallation (shell/ShellGlobals.h): set while objects are read from a project file
// or copied; the setters then skip their reactions.
inline ObjectRef<ModelObject> gCurrentNode;
inline const GraphicControl* gCurrentControl = nullptr;

// Grows with every change of the installation's structure (a node hung in, taken out or
// moved, a tree emptied) and of the object an input reads. What a simulation asks at every
// take, put, input read or detector refresh (the inputs of an object, model/queries/IOLookups.h;
// the master baskets) is kept between questions for as long as this stays.
inline std::uint64_t gModelRevision = 0;

// -- derived collections ------------------------------------------------------------------
inline ObjectRefList<clsRobot> gRobots;               // robots below the root, numbered 1..
inline KeyedRefs<clsPosition> gLinePositions;         // line positions in line order, by ID
inline ObjectRefList<clsAccessory> gExternalLiftouts; // accessories of type "External Liftout"
inline ObjectRefList<clsResponseObject> gResponseObjects;
// Chains: each a text of the position IDs of one run of chain positions; ovens: oven IDs.
inline QStringList gChains;
inline QStringList gOvens;
// DPU inputs: key -> node.
inline KeyedRefs<ModelObject> gDPUInputs;

// Allowed-children rules per parent class name (clsAllowedObject.h).
std::map<QString, std::shared_ptr<AllowedObjectList>>& AllowedObjectsMap();
inline std::map<QString, std::shared_ptr<AllowedObjectList>>& gAllowedObjects = AllowedObjectsMap();

// -- position IDs and line sequence ------------------------------------------------------
// The stored short alphabet of position IDs (65 characters).
QString ShortStoredPositionIds();
// The alphabet of position IDs in use (short or long; set by the installation's services).
inline QString gAllowedPositionIds = ShortStoredPositionIds();
inline bool gUsesLongSequence = false;
inline QString gASSP; // the line sequence: the IDs of the line positions in line order

// -- I/O configuration of the programming units -------------------------------------------
inline int gUnitIOs = 16;  // a unit's own inputs and outputs
inline int gModuleIOs = 0; // inputs and outputs added by IO modules (8 each)
inline int gConfigInputs = 16;
inline int gConfigOutputs = 16;
inline int gConfigFlags = 0;
inline int gMaxIOs = 64;   // unit I/O capacity
inline int gMaxCells = 64; // memory cells (30 for older programmer versions)

// -- layout of the main graphic -----------------------------------------------------------
inline int gMargin = 0;
inline int gLineDivisor = 1;
// Indexes -1..5: robot top margin, panels, robots, basket, positions (percent), space between
// positions, space between objects (twips). Use GraphicsLayout(i).
inline std::array<int, 7> gGraphicsLayoutValues{0, 20, 20, 20, 20, 0, 0};
inline int& GraphicsLayout(int index) {
    return gGraphicsLayoutValues.at(static_cast<std::size_t>(index + 1));
}
inline QTime gDefaultResidenceTime;
// Response times in seconds, 1 to 60 (the immersion time up to 239), shown in the main
// window's menu captions.
inline int gLidsResponseTime = 3;
inline int gExtLiftoutUpstrokeTime = 20;
inline int gExtLiftoutImmersionTime = 5;
inline int gChainStepTime = 6;
inline int gSprayRampTime = 10;

// Empties the derived collections and restores the defaults above (clearing the installation).
void ResetModelGlobals();

} // namespace orbel
