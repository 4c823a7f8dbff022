/*
 * Works out the grip kinds for a robot model. GripsOfRobotType asks the current source for the
 * model's comma-separated field, splits it, and turns to BuiltInGrips when nothing usable comes
 * back, so its callers get at least one name. The source is a process-wide pointer; while it is
 * null, a database-backed source made on first use answers. Database errors end inside that source
 * as a missing answer and do not reach the caller.
 */
#include "model/objects/RobotGrips.h"

#include "platform/Database.h"
#include "platform/Prompter.h"
#include "shell/Folders.h"
#include "shell/NameTables.h"
#include "shell/Translate.h"

#include <cstdio>

namespace orbel {

namespace {

// The robot data database of the installation, opened read-only for each question.
class RobotDataGrips : public RobotGripSource {
public:
    std::optional<QString> GripField(const QString& model) override {
        const QString path = RobotDataPath();
        if (path.isEmpty()) {
            // The start refuses to run without the database; should it have gone since, the
            // built-in choice serves rather than ending the program with unsaved work.
            MsgBox(Translate(QStringLiteral("Could not find Robot Data database!")), MsgButtons::OK,
                   MsgIcon::Critical, InstallationPath() + QStringLiteral("/Robot Data.qvb"));
            return std::nullopt;
        }
        try {
            OpenOptions options;
            options.readOnly = true;
            auto db = Database::Open(path, {}, options);
            // The model is a bound value, never part of the statement's text.
            const QVariant grip =
                db->Scalar(QStringLiteral("SELECT \"Grip\" FROM \"Robot Data\" WHERE \"Type\" = ?"), {model});
            // A null grip counts as no answer. An empty text is passed on as it is, and
            // GripsOfRobotType then finds no names in it.
            if (grip.isNull()) return std::nullopt;
            return grip.toString();
        } catch (const DatabaseError& e) {
            std::fprintf(stderr, "robot data: %s\n", e.what());
            return std::nullopt;
        }
    }
};

// Not owned: an installed source must outlive its use here, or be taken out again with a null
// pointer before it is destroyed.
RobotGripSource* gGripSource = nullptr;

RobotGripSource& Source() {
    static RobotDataGrips database;
    return gGripSource ? *gGripSource : database;
}

} // namespace

void SetRobotGripSource(RobotGripSource* source) {
    gGripSource = source;
}

QStringList BuiltInGrips(const QString& model) {
    // The comparison is exact and case-sensitive, so "lm20k" matches no list and ends at the
    // general choice in the last line.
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
    const std::optional<QString> field = Source().GripField(model);
    if (field) {
        QStringList grips;
        // Blank items are dropped: "Tong, ,Magnetic" gives "Tong" and "Magnetic". A field of only
        // commas and spaces leaves the list empty and falls through to the built-in choice.
        for (const QString& part : field->split(u','))
            if (!part.trimmed().isEmpty()) grips << part.trimmed();
        if (!grips.isEmpty()) return grips;
    }
    return BuiltInGrips(model);
}

} // namespace orbel
