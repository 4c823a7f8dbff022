/*
 * Carries out a user's edits to the robots' coordinate tables; a cancelled number prompt leaves
 * the tables as they were. A cell counts as free while its record has type 0, so removing or
 * moving puts a fresh record into the old cell instead of emptying it. Two robots' tables can hold
 * the same record: swapping a cell's pointer touches one table, while writing into the record
 * shows in both. Locations are kept in millimetres, asked in centimetres and turned into graphic
 * values through gGraphicScale. The closing functions choose axes and hide equipment while
 * coordinates are drawn.
 */
#include "generator/CoordinateCommands.h"

#include "generator/CoordinateScale.h"
#include "model/objects/CoordinateTable.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/clsPosition.h"
#include "model/objects/clsRobot.h"
#include "platform/LineBreak.h"
#include "platform/NumberText.h"
#include "platform/Prompter.h"
#include "shell/NumericInput.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"

#include <vector>

namespace orbel {

namespace {
QString Two(int i) {
    return QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
}
} // namespace

QString CoordinateNodeText(const clsCoordinate& c) {
    // Loc is in millimetres and may be empty, which shows as 0. Halves go to the even centimetre:
    // 1105 mm is 110.5 and shows as 0110, 1115 mm is 111.5 and shows as 0112.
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

// The old record is not changed, only dropped from this cell, so it lives on wherever another
// table or a caller still holds it. The axis must be set here, because AddCoordinate later fills a
// free cell's record in place and does not set ax itself.
void FreeCoordinateCell(clsRobot& robot, int axis, int index) {
    auto fresh = std::make_shared<clsCoordinate>();
    fresh->Parent = &robot;
    fresh->ax = axis;
    robot.Coordinates.SetCoord(axis, index, fresh);
}

int ChangeCoordinateNumber(clsRobot& robot, int axis, int index) {
    CoordinateTable& table = robot.Coordinates;
    // Holding the shared pointer keeps the record alive while its old cell is overwritten further
    // down, before it is stored in the target cell.
    const std::shared_ptr<clsCoordinate> self = table.Shared(axis, index);
    if (!self || self->Typ() == 0) return 0;
    QStringList used;
    int firstFree = 0;
    // Collects the taken numbers for the prompt and the first free one as the proposal; with 1, 2
    // and 4 taken it proposes 3. On a full axis the proposal stays 0.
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
    // Yes puts the target's record into the old cell, No frees that cell. In both cases self is
    // stored in the target afterwards, so with No the record found there leaves this table.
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

std::vector<CoordinateChoice> CoordinateTypeChoices(const clsCoordinate& c) {
    std::vector<CoordinateChoice> out;
    for (int type = 1; type <= clsCoordinate::kUser; ++type) {
        const QString name = Translate(CoordinateTypeName(type));
        if (name.isEmpty()) continue;
        // Types 1 to 14 belong to X and those from 15 on to Y, with the user type open to both. A
        // type of the other axis stays in the list but disabled, as type 16 does for an X
        // coordinate.
        const bool axisType =
            (type < 15 && c.ax == 0) || (type > 14 && c.ax == 1) || type == clsCoordinate::kUser;
        out.push_back({type, name, type == c.Typ(), axisType});
    }
    return out;
}

std::vector<CoordinateChoice> CoordinatePositionChoices(const clsCoordinate& c) {
    std::vector<CoordinateChoice> out;
    int index = 0;
    // Entries are numbered from 1 in line order and the removal entry takes the next number: with
    // 12 positions it is 13. ChooseCoordinatePosition looks the number up in gLinePositions again,
    // so the line must not change in between.
    for (clsPosition* p : gLinePositions.Objects())
        out.push_back({++index, p->Text(), c.Position.get() == p, true});
    if (ModelObject* own = c.Position.get())
        out.push_back(
            {++index,
             Translate(QStringLiteral("Remove association to Position")) + QLatin1Char(' ') + own->Text(),
             false, true});
    return out;
}

void ChooseCoordinateType(clsCoordinate& c, int type) {
    if (type > 0 && type != c.Typ()) c.SetTyp(type);
}

void ChooseCoordinatePosition(clsCoordinate& c, int index) {
    const std::vector<clsPosition*> line = gLinePositions.Objects();
    const int count = static_cast<int>(line.size());
    // The number count + 1 is valid only while there is a position to remove; otherwise the last
    // branch returns. Picking the position already set changes nothing but still reaches the
    // question below.
    if (index == count + 1 && c.Position.get())
        c.Position.reset();
    else if (index >= 1 && index <= count && c.Position.get() != line[static_cast<std::size_t>(index - 1)])
        c.Position = line[static_cast<std::size_t>(index - 1)];
    else if (index < 1 || index > count)
        return;
    const QString title = Translate(QStringLiteral("Change associated Position"));
    if (MsgBox(Translate(QStringLiteral("Change coordinate description also?")), MsgButtons::YesNo,
               MsgIcon::Question, title) == MsgResult::Yes)
        c.SetDescription();
}

bool ChangeCoordinateLocation(clsCoordinate& c, const clsRobot* robot, const QString& title) {
    const double location = c.Loc.value_or(0);
    const int value = InputNumericValue(title, 0, 10000, static_cast<int>(RoundHalfEven(location / 10.0)),
                                        title + kCrLf + CoordinateCaption(c, robot));
    // The entry is compared with the unrounded location: 1104 mm is proposed as 110 cm, and
    // accepting 110 gives 1100 mm, which counts as a change. An empty location counts as 0, so
    // entering 0 leaves it empty.
    if (value < 0 || value * 10.0 == location) return false;
    const GraphicScale& s = gGraphicScale();
    c.Loc = value * 10.0;
    // Millimetres times the axis scale plus the axis origin: with a scale of 2 and an origin of
    // 300, 1100 mm gives 2500.
    const double graphic = c.ax == 0 ? s.Wtwpmm * *c.Loc + static_cast<double>(s.gx0)
                                     : s.Htwpmm * *c.Loc + static_cast<double>(s.gy0);
    c.Graph = static_cast<std::int32_t>(RoundHalfEven(graphic));
    return true;
}

bool ChangeCoordinateGraphic(clsCoordinate& c, const clsRobot* robot, const QString& title) {
    CalculateGraphicScale();
    const GraphicScale& s = gGraphicScale();
    // Bases 2 and 4 are in centimetres, hence the factor 10; converted like a location they give
    // the upper limit of the entry. Only Graph is set afterwards, and Loc keeps its value.
    const double most = c.ax == 0 ? s.Wtwpmm * 10 * gCoordinateBases[2] + static_cast<double>(s.gx0)
                                  : s.Htwpmm * 10 * gCoordinateBases[4] + static_cast<double>(s.gy0);
    const int value = InputNumericValue(title, 0, static_cast<int>(RoundHalfEven(most)), c.Graph,
                                        title + kCrLf + CoordinateCaption(c, robot));
    if (value < 0) return false;
    c.Graph = value;
    return true;
}

int AddCoordinate(const clsCoordinate& current, int axis, const QString& title, bool copy) {
    clsRobot* robot = current.Parent.get();
    if (!robot) return 0;
    std::vector<int> taken;
    QStringList used;
    int first = 0, lowest = 0, highest = 0;
    for (int i = 1; i <= CoordinateTable::kSize; ++i) {
        if (robot->Coord(axis, i)->Typ() != 0) {
            taken.push_back(i);
            used << Two(i);
            continue;
        }
        // lowest and highest bound the free indexes, and taken names the used ones: with 1, 2 and
        // 4 used, lowest is 3 and the 4 above it is known to the prompt through taken.
        if (!first) first = lowest = i;
        highest = i;
    }
    // An axis without a free index offers nothing acceptable.
    if (!first) return 0;
    const QString prompt =
        title + kCrLf + Translate(QStringLiteral("Current robot")) + QStringLiteral(" = ") + robot->Text() +
        kCrLf + Translate(QStringLiteral("Define coordinate index")) + kCrLf +
        Translate(QStringLiteral("Already used")) + QStringLiteral(". ") + used.join(QStringLiteral(", "));
    const int index = InputNumericValue(title, lowest, highest, first, prompt, 1, &taken, true);
    if (index < lowest) return 0;
    // The free cell's own record is filled in place, so no SetCoord is needed.
    clsCoordinate* made = robot->Coord(axis, index);
    made->Parent = robot;
    made->SetTyp(clsCoordinate::kUser);
    if (copy) {
        made->Position = current.Position.get();
        made->Loc = current.Loc;
        // Through "undefined" first: the copy takes the type without the description question.
        made->SetTyp(0);
        made->SetTyp(current.Typ());
        made->Graph = current.Graph;
        made->Common = current.Common;
        made->Offset = current.Offset;
        made->Liftout = current.Liftout;
        made->SetDescription();
    }
    return index;
}

bool ClearAllCoordinates(const QString& title) {
    if (MsgBox(Translate(QStringLiteral("This action will clear all coordinates")) + kCrLf +
                   Translate(QStringLiteral("Are you sure?")),
               MsgButtons::YesNo, MsgIcon::Question, title) != MsgResult::Yes)
        return false;
    for (clsRobot* r : gRobots.Objects())
        for (clsCoordinate* c : r->Coordinates.GetCoordinates()) {
            // Records are written in place, so one that two robots share is cleared for both, the
            // second visit only repeating the same values. Position stays set.
            c->Loc = 0.0;
            c->Graph = 0;
            c->SetTyp(0);
        }
    return true;
}

bool EditCoordinateBase(int base, const QString& title) {
    const BaseRange range = CoordinateBaseRange(base);
    if (range.min > range.max) return false;
    const int proposed = static_cast<int>(gCoordinateBases[static_cast<std::size_t>(base)]);
    const int value = InputNumericValue(title, range.min, range.max, proposed, QString());
    if (value < range.min) return false;
    // Stored before the switch so that the functions called there already find the new base. Bases
    // 1 and 2 concern X, the others Y.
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

#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelTree.h"
#include "model/objects/clsPosition.h"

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
        // Hiding starts a new list from the present looks, so a call with true needs one with
        // false before the next true; otherwise the hidden state would be saved as the look to
        // restore. A call with false and nothing saved does nothing.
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
    // An object gone since the hiding, or a position without a control, is skipped.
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
