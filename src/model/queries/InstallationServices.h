#pragma once
// Services of the installation root over the line order and the master baskets: transfer
// positions and their marks, chains and ovens, the denomination text, and the checks run
// before the robots' programs are generated.

#include <QString>
#include <functional>
#include <vector>

namespace orbel {

class clsPosition;

// Robot width class: 0 less than one position width, 1 and 2 wider (neighbours interfere).
inline int gRobotsWidth = 0;

// What these services ask of the main window. Empty hooks: unchecked menu, no drawing.
struct LineOrderHooks {
    // The main window's menu "Mark Transfer Positions" is checked.
    std::function<bool()> markTransferPositionsChecked;
    // Clears the main graphic and draws, in red dashed lines of width 4, for every position
    // given: a rectangle on its control when it is a transfer position (Transfer > 0), and a
    // line of the control's width 3 pixels below it (x less the width when drawn right to left).
    std::function<void(const std::vector<clsPosition*>&)> drawTransferMarks;
    // Caption of the main window's "Automatic Program" menu item (title of the checks).
    std::function<QString()> automaticProgramCaption;
};
LineOrderHooks& gLineOrderHooks();

// Recomputes Transfer, ICP, Interference and UnhookLeft of every line position.
void DetectTransferPositions();
// DetectTransferPositions, then the marks on the main graphic and bold tree nodes.
void MarkTransferPositions();
// Rebuilds gChains and gOvens from the line positions.
void IdentifyChainsAndConveyors();
// The first chain of gChains holding the ID, and its number from 1 (unchanged when none).
QString FindChainOfPosition(const QString& id, int* chainNumber);
// "CTTTJES + 2 x TQ52": the positions' denominations and the robots' types.
QString GetDenominationString();

// Checks before program generation; each reports through its own message box.
bool CheckRobotTypesDefined();
bool CheckGripsDefined();
// Every master basket's line check; one whose notation fails is passed over without a
// message (its NotationFault says why).
bool CheckAllSequences(int flag = 0);

} // namespace orbel
