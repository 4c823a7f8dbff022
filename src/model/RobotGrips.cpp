/*
 * Finds the grips for a robot model. A source set from outside is asked first; the built-in list
 * answers when there is no source, no field for the model, or a field with nothing but blanks and
 * commas. The result therefore has at least one entry.
 */
#include "model/RobotGrips.h"

namespace orbel {

namespace {

// Not owned here: the source must outlive its use or be replaced with null.
RobotGripSource* gGripSource = nullptr;

} // namespace

void SetRobotGripSource(RobotGripSource* source) {
    gGripSource = source;
}

QStringList BuiltInGrips(const QString& model) {
    // Compares whole names, case included, so "LM30KQ" does not match "LM30K".
    auto is = [&](std::initializer_list<const char*> names) {
        for (const char* n : names)
            if (model == QLatin1String(n)) return true;
        return false;
    };
    if (is({"LM20K", "LM30K"})) return {QStringLiteral("Rotating (No release of basket)")};
    if (is({"LM20KB", "LM30KB"})) return {QStringLiteral("Rotating with position (No release of basket)")};
    if (is({"LM30KQ"})) return {QStringLiteral("Rotating Tong")};
    if (is({"LM50Q", "LM80Q"})) return {QStringLiteral("Tong")};
    if (is({"LM50V", "LM80V"})) return {QStringLiteral("Stackmover")};
    if (is({"LQ03W", "LM50W", "LM80W"})) return {QStringLiteral("Magnetic")};
    if (is({"LM20KBE", "LM30KBE"})) return {QStringLiteral("Rotating with Unhook")};
    return {QStringLiteral("Unhook"), QStringLiteral("Square")};
}

QStringList GripsOfRobotType(const QString& model) {
    std::optional<QString> field;
    if (gGripSource) field = gGripSource->GripField(model);
    if (field) {
        // Blank parts are dropped: "Tong, ,Square" gives two grips.
        QStringList grips;
        for (const QString& part : field->split(u','))
            if (!part.trimmed().isEmpty()) grips << part.trimmed();
        if (!grips.isEmpty()) return grips;
    }
    return BuiltInGrips(model);
}

} // namespace orbel
