#include "generator/CoordinateCommands.h"

#include "generator/CoordinateScale.h"
#include "model/CoordinateTable.h"
#include "model/clsRobot.h"
#include "platform/NumberText.h"
#include "platform/Prompter.h"
#include "shell/NumericInput.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"

#include <vector>

namespace orbel {

namespace {
const QString kCrLf = QStringLiteral("\r\n");
QString Two(int i) {
    return QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
}
} // namespace

QString CoordinateNodeText(const clsCoordinate& c) {
    const long cm = static_cast<long>(RoundHalfEven(c.Loc.value_or(0) / 10.0));
    QString text = (c.ax == 0 ? QStringLiteral("X ") : QStringLiteral("Y ")) + Two(c.Index) + QStringLiteral(" - ") +
                   QStringLiteral("%1").arg(cm, 4, 10, QLatin1Char('0'));
    if (IsSourceRun())
        text += QStringLiteral(" (") + QStringLiteral("%1").arg(c.Graph, 5, 10, QLatin1Char('0')) + QStringLiteral(")");
    else
        text += QStringLiteral(" cm");
    return text + QStringLiteral(" - ") + c.Tag();
}

QString CoordinateCaption(const clsCoordinate& c, const clsRobot* robot) {
    if (!robot) return {};
    return robot->Text() + QStringLiteral(" - ") + CoordinateNodeText(c);
}

void FreeCoordinateCell(clsRobot& robot, int axis, int index) {
    auto fresh = std::make_shared<clsCoordinate>();
    fresh->Parent = &robot;
    fresh->ax = axis;
    robot.Coordinates.SetCoord(axis, index, fresh);
}

int ChangeCoordinateNumber(clsRobot& robot, int axis, int index) {
    CoordinateTable& table = robot.Coordinates;
    const std::shared_ptr<clsCoordinate> self = table.Shared(axis, index);
    if (!self || self->Typ() == 0) return 0;
    QStringList used;
    int firstFree = 0;
    for (int i = 1; i <= CoordinateTable::kSize; ++i) {
        if (table.Coord(axis, i)->Typ() != 0)
            used << Two(i);
        else if (!firstFree)
            firstFree = i;
    }
    const QString title = Translate(QStringLiteral("Change Number"));
    const QString caption = CoordinateCaption(*self, &robot);
    QString prompt = title + kCrLf + caption + kCrLf;
    if (!used.isEmpty()) prompt += Translate(QStringLiteral("Already used")) + QStringLiteral(": ") + used.join(QStringLiteral(", ")) + kCrLf;
    const int target = InputNumericValue(title, 1, CoordinateTable::kSize, firstFree, prompt);
    if (target < 1 || target == index) return 0;
    const std::shared_ptr<clsCoordinate> other = table.Shared(axis, target);
    if (other->Typ() == 0) {
        FreeCoordinateCell(robot, axis, index);
        table.SetCoord(axis, target, self);
        return target;
    }
    const MsgResult answer =
        MsgBox(Translate(QStringLiteral("Switch coordinates?")) + kCrLf + caption + kCrLf + Two(index) +
                   QStringLiteral(" <> ") + Two(target) + kCrLf + CoordinateCaption(*other, &robot) + kCrLf +
                   Translate(QStringLiteral("'No' to replace target coordinate.")),
               MsgButtons::YesNoCancel, MsgIcon::Question, title);
    if (answer == MsgResult::Cancel) return 0;
    if (answer == MsgResult::Yes) {
        table.SetCoord(axis, index, other);
    } else {
        FreeCoordinateCell(robot, axis, index);
    }
    table.SetCoord(axis, target, self);
    return target;
}

bool RemoveCoordinate(clsRobot& robot, int axis, int index) {
    clsCoordinate* c = robot.Coord(axis, index);
    if (!c || c->Typ() == 0) return false;
    const QString title = Translate(QStringLiteral("Remove"));
    if (MsgBox(title + kCrLf + CoordinateCaption(*c, &robot) + kCrLf + Translate(QStringLiteral("Are you sure?")),
               MsgButtons::YesNo, MsgIcon::Question, title) != MsgResult::Yes)
        return false;
    FreeCoordinateCell(robot, axis, index);
    return true;
}

bool EditCoordinateBase(int base, const QString& title) {
    const BaseRange range = CoordinateBaseRange(base);
    if (range.min > range.max) return false;
    const int proposed = static_cast<int>(gCoordinateBases[static_cast<std::size_t>(base)]);
    const int value = InputNumericValue(title, range.min, range.max, proposed, QString());
    if (value < range.min) return false;
    gCoordinateBases[static_cast<std::size_t>(base)] = value;
    switch (base) {
    case 1: ApplyOffsetCoordinates(0); break;
    case 3: ApplyOffsetCoordinates(1); break;
    case 2: RecalculateCoordinates(true, false, false); break;
    default: RecalculateCoordinates(false, true, false); break;
    }
    return true;
}

} // namespace orbel

#include "model/ModelTree.h"
#include "model/clsPosition.h"
#include "model/ModelGlobals.h"

namespace orbel {

int AskAxes(const QString& title) {
    const MsgResult both = MsgBox(Translate(QStringLiteral("Both X- and Y-coordinates?")) + kCrLf +
                                      Translate(QStringLiteral("'No' to select either X or Y")),
                                  MsgButtons::YesNoCancel, MsgIcon::Question, title);
    if (both == MsgResult::Cancel) return 0;
    if (both == MsgResult::Yes) return 3;
    const MsgResult which = MsgBox(Translate(QStringLiteral("'Yes' for only X-xoordinates")) + kCrLf +
                                       Translate(QStringLiteral("'No' for only Y-coordinates")),
                                   MsgButtons::YesNoCancel, MsgIcon::Question, title);
    if (which == MsgResult::Cancel) return 0;
    return which == MsgResult::Yes ? 1 : 2;
}

namespace {
struct SavedLooks {
    std::vector<std::pair<ObjectRef<ModelObject>, int>> backStyles;
    std::vector<std::pair<ObjectRef<ModelObject>, bool>> visibility;
};
SavedLooks& Saved() {
    static SavedLooks saved;
    return saved;
}
} // namespace

void HideEquipmentGraphics(bool hide) {
    SavedLooks& saved = Saved();
    if (hide) {
        saved = {};
        for (clsPosition* p : gLinePositions.Objects())
            if (GraphicControl* c = p->Control()) {
                saved.backStyles.emplace_back(p, c->BackStyle);
                c->BackStyle = 0;
                gNodes().NotifyChanged(p);
            }
        for (const char* cls : {"Liquid", "Accessory", "Instrument"})
            for (ModelObject* o : gNodes().Nodes())
                if (o->ClassName() == QLatin1String(cls)) {
                    saved.visibility.emplace_back(o, o->Visible());
                    o->SetVisible(false);
                }
        return;
    }
    for (auto& [o, style] : saved.backStyles)
        if (ModelObject* p = o.get())
            if (GraphicControl* c = p->Control()) {
                c->BackStyle = style;
                gNodes().NotifyChanged(p);
            }
    for (auto& [o, visible] : saved.visibility)
        if (ModelObject* p = o.get()) p->SetVisible(visible);
    saved = {};
}

} // namespace orbel
