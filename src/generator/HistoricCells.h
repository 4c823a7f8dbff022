#pragma once
// The historic register cells of every robot's programming unit as the cells window shows
// them: per robot the cells 1 to gMaxCells - 3, each free, described by the user, or
// reserved for the basket code of a position the robot serves. The user's descriptions are
// kept in clsRobot::Cells as "NN" + description + ":" per described cell.

#include <QString>
#include <vector>

namespace orbel {

class clsRobot;

class HistoricCells {
public:
    struct Cell {
        int number = 0;
        QString text; // "05", "05 Counter", or "05 Code for Basket in <position>"
        bool reserved = false;
    };
    struct Robot {
        int number = 0; // 1-based place in gRobots
        QString name;
        std::vector<Cell> cells;
    };

    // Fills the robots and their cells from the model.
    void Fill();
    std::vector<Robot>& Robots() { return robots_; }
    const std::vector<Robot>& Robots() const { return robots_; }

    // "Rob01" for a robot, "Rob01-7" for its cell 7.
    static QString RobotKey(int robot);
    static QString CellKey(int robot, int cell);
    // The present user description of a cell (the node text from its fourth character).
    static QString DescriptionOf(const Cell& cell);

    // Asks a new description for a cell that is not reserved; true when it changed.
    bool Edit(int robotIndex, int cellIndex);
    // Every cell of the robot that is not reserved loses its description.
    void DeleteDescriptions(int robotIndex);
    // Writes the descriptions back into the robots' Cells.
    void WriteBack() const;

private:
    std::vector<Robot> robots_;
};

} // namespace orbel
