/*
 * Keeps one program-wide map from class name to type list, filled from the built-in lists at first
 * use, then read, replaced class by class or restored as a whole. Lists are handed out by value,
 * so one taken earlier does not follow a later replacement.
 */
#include "model/objects/ObjectKinds.h"

#include <map>

namespace orbel {

namespace {
QStringList Split(const char* text) {
    QStringList out;
    for (const QString& s : QString::fromLatin1(text).split(','))
        out << s.trimmed();
    return out;
}

std::map<QString, QStringList> BuiltIn() {
    return {
        {QStringLiteral("Position"),
         Split("Loading, Unloading, Tank, IR Dryer, Hot Air, Blowing, Oven, Chain, Other")},
        {QStringLiteral("Accessory"),
         Split("User Accessory, Ultrasound, Infrared, Agitation, Skim Ramp, Spray Ramp, Pump, Electrovalve, "
               "Lid, "
               "Internal Lid, Door, Vertical Door before, Vertical Door after, Conveyor Motor, Chain Motor, "
               "External Liftout, Lamp, Activator")},
        {QStringLiteral("Liquid"),
         Split("City Water, Demineralized Water, Ultrapure Water, Alcaline Detergent, Neutral Detergent, "
               "Acid Detergent, Acid, Dewatering, Organic Solvent, Emulsion of o-w, Dip Coating Varnish, "
               "Corrosion Inhibitor, User Defined Liquid")},
        {QStringLiteral("Control Panel"), Split("Wall Mounted, Cabinet, Pulpit")},
        {QStringLiteral("Instrument"), QStringList{QStringLiteral("Temperature")}},
        {QStringLiteral("Robot"), QStringList{}},
    };
}

// Created at the first call and never deleted, so the map stays usable while other static objects
// are destroyed at exit.
std::map<QString, QStringList>& Table() {
    static auto* t = new std::map<QString, QStringList>(BuiltIn());
    return *t;
}
} // namespace

QStringList ObjectKindTypes(const QString& className) {
    // Uses find because operator[] would add an empty entry for an unknown class name.
    auto it = Table().find(className);
    return it == Table().end() ? QStringList{} : it->second;
}

void SetObjectKindTypes(const QString& className, const QStringList& types) {
    Table()[className] = types;
}

// Drops entries set for other class names too; "Robot" is empty again and "Instrument" holds
// "Temperature" alone.
void ResetObjectKindTypes() {
    Table() = BuiltIn();
}

} // namespace orbel
