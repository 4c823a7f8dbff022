/*
 * Keeps a robot coordinate's type and its description in step. SetTyp fills in the description or,
 * after asking, replaces it, while SetTag goes the other way and finds the type from a name. Both
 * get names from CoordinateTypeName, which reads the global table or a built-in list.
 * SetCoordinate fills a whole coordinate by way of SetTyp, while Reset clears the fields directly.
 */
#include "model/objects/clsCoordinate.h"

#include "model/objects/clsRobot.h"
#include "platform/Prompter.h"
#include "shell/NameTables.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"

namespace orbel {

namespace {
// Names of the coordinate types when the name table has not been filled (tests, tools).
const QStringList& BuiltInTypeNames() {
    static const QStringList names = [] {
        QStringList n;
        // One entry for each type from 0 to 40, so the indexed assignments below stay in range;
        // numbers without a name keep an empty text.
        for (int i = 0; i <= 40; ++i)
            n << QString();
        n[0] = QStringLiteral("Undefined");
        n[1] = QStringLiteral("Center");
        n[2] = QStringLiteral("Unhook Right");
        n[3] = QStringLiteral("Oven Loading X");
        n[4] = QStringLiteral("Oven Unloading X");
        n[5] = QStringLiteral("Unhook Left");
        n[15] = QStringLiteral("Over Position With Basket");
        n[16] = QStringLiteral("Over Position Without Basket");
        n[17] = QStringLiteral("Oven Loading Y");
        n[18] = QStringLiteral("Oven Unloading Y");
        n[19] = QStringLiteral("Rotating Tongs");
        n[21] = QStringLiteral("Spraying");
        n[22] = QStringLiteral("Start Liftout");
        n[23] = QStringLiteral("End Liftout");
        n[27] = QStringLiteral("Slow Down");
        n[28] = QStringLiteral("Low");
        n[29] = QStringLiteral("Ext Liftout End of Cycle");
        n[40] = QStringLiteral("User");
        return n;
    }();
    return names;
}
} // namespace

QString CoordinateTypeName(int type) {
    // The built-in list serves only while the global table is empty; the two are not merged.
    const QStringList& table = gCoordinateTypeNames.isEmpty() ? BuiltInTypeNames() : gCoordinateTypeNames;
    return NameAt(table, type);
}

void clsCoordinate::SetTyp(int type) {
    if (tag_.isEmpty() || tag_.compare(QStringLiteral("undefined"), Qt::CaseInsensitive) == 0) {
        tag_ = CoordinateTypeName(type);
    } else if (!gLoadingInstallation && typ_ != 0 && type != 0 && type != typ_ && !gValidationRunning) {
        const QString title = Translate(QStringLiteral("Changing type on coordinate"));
        const MsgResult answer = MsgBox(title + QStringLiteral("\r\n") +
                                            Translate(QStringLiteral("Change coordinate description also?")),
                                        MsgButtons::YesNo, MsgIcon::Question, title);
        // The new type must be set first, because SetDescription takes the name from typ_. After
        // No the type still changes and only the description stays.
        if (answer == MsgResult::Yes) {
            typ_ = type;
            SetDescription();
        }
    }
    typ_ = type;
    Offset = type == 2 || type == 5 || type == 27;
}

void clsCoordinate::SetTag(const QString& text) {
    tag_ = text;
    if (text.isEmpty() || typ_ != 0) return;
    // The type is still 0 here, so SetTyp asks nothing. With the built-in names, "low" gives type
    // 28 and the description stays "low" as written.
    for (int t = 0; t < kUser; ++t) {
        const QString name = CoordinateTypeName(t);
        if (!name.isEmpty() && name.compare(text, Qt::CaseInsensitive) == 0) {
            SetTyp(t);
            return;
        }
    }
}

void clsCoordinate::SetDescription() {
    const QString name = Translate(CoordinateTypeName(typ_));
    ModelObject* p = Position.get();
    tag_ = p ? p->Text() + QLatin1Char(' ') + name : name;
}

void clsCoordinate::SetCoordinate(std::optional<double> location, ModelObject* position, bool offset,
                                  bool common, int type, bool needed, bool liftout, std::int32_t graphic) {
    Loc = location;
    Position = position;
    Offset = offset;
    Common = common;
    // Follows Position, because SetTyp may build a description from the position's text.
    SetTyp(type);
    Needed = needed;
    Liftout = liftout;
    Graph = graphic;
}

void clsCoordinate::Reset() {
    Position.reset();
    Loc.reset();
    tag_.clear();
    // Set directly, as SetTyp(0) would fill the emptied description with the type's name.
    typ_ = kUndefined;
    Offset = Common = Needed = Liftout = false;
    ax = 0;
    Graph = 0;
}

void clsCoordinate::Remove() {
    Position.reset();
    Parent.reset();
}

} // namespace orbel
