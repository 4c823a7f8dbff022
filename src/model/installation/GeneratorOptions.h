#pragma once
// The generator's options as plain state. In the classic program they lived in the check
// marks and captions of main-window menus; here the menus mirror this state (they read it
// when they are drawn and are told through gGeneratorOptionsChanged), and the project file,
// the generator and the tests read and set it without a window.

#include "model/objects/ProgrammerVersionChoice.h"
#include "shell/Event.h"

#include <QString>
#include <functional>

namespace orbel {

// "Accept More than one Basket" (mnuAcceptMoreThanOneBasket) is checked.
inline bool gAcceptMoreThanOneBasket = false;
// "Include checking of Ultrasounds and Infrareds" is gCheckUSandIR (model/wiring/DefaultWiring.h),
// which the default wiring reads.
// "Close Lids depending on next movement" (mnuCloseLids) is checked.
inline bool gCloseLids = true;
// "Include Basket Authorization" (mnuCreateBasketAuthorization) is checked.
inline bool gCreateBasketAuthorization = false;
// The basket code that generation chose as the authorization code (the next-to-last code
// no master basket defines); 0 when the authorization is not included.
inline int gIncludeBasketAuthorization = 0;
// The IDs of the particular positions.
inline QString gParticularPositions;
// Entries of position ID, ":", cell number, each followed by ESC.
inline QString gDefaultCellAssociations;
// The version text of the program that created the installation.
inline QString gFileProducedWith;
// The programmer version in use is gSelectedProgrammerVersion (model/objects/ProgrammerVersionChoice.h),
// which the programming units read.

// Told after any of the options above (or the robot width or top margin) changed.
inline std::function<void()> gGeneratorOptionsChanged;
void NotifyGeneratorOptionsChanged();

// Clearing the installation: the check of ultrasounds and infrareds, basket authorization
// and lid closing off, particular positions and cell associations empty. "Accept More than
// one Basket" keeps its state (a loaded project sets it through its toggle).
void ClearGeneratorOptions();

// Toggles "Accept More than one Basket" with its questions. defaultButton 256 makes the
// second button the default (the menu's call). Outside loading and validation: switching
// on asks whether the option may be enabled (No undoes it); switching off while non-oven
// line positions accept more than one basket asks to reset them to one (Cancel undoes it).
void ToggleAcceptMoreThanOneBasket(int defaultButton = 0);

// "Robot Trolley Width" (mnuPosWidths): the width class 0 to 2. A change marks every robot
// wide and lays robots and accessories out again (layout hook).
void SetRobotsWidth(int index);
inline std::function<void()> gMoveRobotsAndAccessories;

// Chooses a programmer version by file name (as "Ver 12.01.qvs"): the version flags, the
// unit's I/O count and cells, the configured flags (48, or 0 with exactly one robot) and the
// version's instruction syntax table (gProgrammerCodes).
void SelectProgrammerVersion(const QString& fileName);
// A version file was chosen: the generator reads the chosen version's instruction table,
// by which the tracker filters what the units report.
inline Event<> gProgrammerVersionChosen;
// The file names of the programmer versions found (gProgrammerVersionFiles), in order.
QStringList ProgrammerVersionNames();

} // namespace orbel
