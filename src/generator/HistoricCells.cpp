/*
 * Turns the model's robots and positions into lists of cell texts, lets the user change the free
 * ones and packs the descriptions back into the robots. Fill builds robots_ afresh; Edit and
 * DeleteDescriptions change that copy, and the model sees nothing of it until WriteBack. Fill has
 * to run first, and a second Fill drops edits not yet written back. Robot and cell numbers count
 * from 1, the index arguments from 0.
 */
#include "generator/HistoricCells.h"

#include "generator/ProgramText.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/clsPosition.h"
#include "model/objects/clsRobot.h"
#include "platform/Prompter.h"
#include "shell/Translate.h"

namespace orbel {

namespace {
// Null when the number has no robot, which WriteBack meets if the model lost robots after Fill.
clsRobot* RobotAt(int number) {
    const auto robots = gRobots.Objects();
    return number >= 1 && number <= static_cast<int>(robots.size()) ? robots[static_cast<std::size_t>(number - 1)]
                                                                     : nullptr;
}
} // namespace

QString HistoricCells::RobotKey(int robot) {
    return QStringLiteral("Rob") + TwoDigits(robot);
}

QString HistoricCells::CellKey(int robot, int cell) {
    return RobotKey(robot) + '-' + QString::number(cell);
}

QString HistoricCells::DescriptionOf(const Cell& cell) {
    return cell.text.mid(3);
}

void HistoricCells::Fill() {
    robots_.clear();
    const auto robots = gRobots.Objects();
    // With gMaxCells at 20 the list holds cells 1 to 17; at 3 or less it is empty and the range
    // tests below pass over whatever is stored.
    const int count = std::max(0, gMaxCells - 3);
    for (std::size_t r = 0; r < robots.size(); ++r) {
        Robot robot;
        robot.number = static_cast<int>(r) + 1;
        robot.name = robots[r]->Text();
        for (int c = 1; c <= count; ++c)
            robot.cells.push_back({c, TwoDigits(c), false});
        // Cells that hold the basket code of a served position; a transfer position's cell
        // belongs to the robot that takes the basket from it.
        for (const QChar id : PositionsOfRobot(robot.number)) {
            clsPosition* p = gLinePositions.Item(QString(id));
            if (!p || p->Cell < 1 || p->Cell > count) continue;
            // A position with Transfer 1 reserves its cell for robot 2 and not for robot 1.
            if (p->Transfer != 0 && robot.number != p->Transfer + 1) continue;
            Cell& cell = robot.cells[static_cast<std::size_t>(p->Cell - 1)];
            cell.text = TwoDigits(p->Cell) + ' ' + TranslateMake(QStringLiteral("Code for Basket in")) + ' ' + p->Text();
            cell.reserved = true;
        }
        // The user's descriptions, except for reserved cells.
        for (const QString& entry : robots[r]->Cells.split(':', Qt::SkipEmptyParts)) {
            bool ok = false;
            const int c = entry.left(2).toInt(&ok);
            if (!ok || c < 1 || c > count) continue;
            Cell& cell = robot.cells[static_cast<std::size_t>(c - 1)];
            if (cell.reserved) continue;
            // The stored "05Counter" becomes "05 Counter"; the added blank is why DescriptionOf
            // starts at the fourth character.
            cell.text = entry.left(2) + ' ' + entry.mid(2);
        }
        robots_.push_back(std::move(robot));
    }
}

bool HistoricCells::Edit(int robotIndex, int cellIndex) {
    if (robotIndex < 0 || robotIndex >= static_cast<int>(robots_.size())) return false;
    Robot& robot = robots_[static_cast<std::size_t>(robotIndex)];
    if (cellIndex < 0 || cellIndex >= static_cast<int>(robot.cells.size())) return false;
    Cell& cell = robot.cells[static_cast<std::size_t>(cellIndex)];
    if (cell.reserved) return false;
    const QString digits = TwoDigits(cell.number);
    const QString answer =
        InputBox(robot.name + QStringLiteral(": ") + Translate(QStringLiteral("Enter new description for cell")) + ' ' +
                     digits,
                 robot.name, DescriptionOf(cell));
    // An empty answer changes nothing, while an answer of blanks is trimmed to nothing below and
    // so clears the description.
    if (answer.isEmpty()) return false;
    // ":" ends an entry of the stored descriptions: it cannot stand inside one.
    QString description = answer.trimmed();
    description.replace(':', '.');
    const QString text = description.isEmpty() ? digits : digits + ' ' + description;
    if (text == cell.text) return false;
    cell.text = text;
    return true;
}

void HistoricCells::DeleteDescriptions(int robotIndex) {
    if (robotIndex < 0 || robotIndex >= static_cast<int>(robots_.size())) return;
    for (Cell& cell : robots_[static_cast<std::size_t>(robotIndex)].cells)
        if (!cell.reserved) cell.text = TwoDigits(cell.number);
}

void HistoricCells::WriteBack() const {
    for (const Robot& robot : robots_) {
        clsRobot* r = RobotAt(robot.number);
        if (!r) continue;
        // The blank is dropped again: "05 Counter" is stored as "05Counter:". Reserved cells are
        // left out, so a description stored earlier for a cell that is now reserved disappears
        // here.
        QString cells;
        for (const Cell& cell : robot.cells)
            if (!cell.reserved && cell.text.size() > 2) cells += TwoDigits(cell.number) + cell.text.mid(3) + ':';
        r->Cells = cells;
    }
}

} // namespace orbel
