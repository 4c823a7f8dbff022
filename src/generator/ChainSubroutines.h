#pragma once
// The subroutines that move chains and oven conveyors: whether a chain may move one step,
// the step itself (motor pulse, basket codes shifted from cell to cell, the positions'
// accessories switched, the hand-over of a basket to the next robot), the claim that keeps
// two robots sharing a chain from moving it at the same time, and the oven's own step.
//
// A chain text is the stored IDs of one chain of gChains, first to last in line order.

#include <QChar>
#include <QString>

namespace orbel {

// Set while the chain step writes the infrared calls of its later positions (and by the
// take from a chain): the particular settings then cover every defined basket code.
inline bool gChainStepBusy = false;

// The local flag a procedure or the chain start sets when it moved the chain.
int ChainMovedFlag(const QString& chainText);
// Call line of the SUB "Call Sub to start chain if not done by procedure." of the chain.
QString MakeChainStartSub(const QString& chainText);
// Call line "H00c" nn of the chain's SUB "Move Chain one step ..., if allowed" (the caller
// sets cell 00).
QString MakeChainStepIfAllowedSub(const QString& chainText);
// Number of the chain's SUB "Move Chain one step ..., decided" (callers write "C" nn).
int MakeChainStepSub(const QString& chainText);
// Call line of the SBR "Check if Chain is empty" ("§;Out of Sbrs" when none is left).
QString MakeChainEmptyCheck(const QString& chainText);
// Call line of the SBR "Unload basket on chain end" when the chain ends on an unloading
// position; empty otherwise.
QString MakeChainEndUnload(const QString& chainText);
// Call line of the SBR "Chain Synch" for robots after the first; empty for robot 1.
QString MakeChainSynchSbr(const QString& chainText);
// Call line of the chain's SBR "Chain Motor" (the motor of the position at lastLineIndex).
QString MakeChainMotorSbr(int lastLineIndex, const QString& chainText);
// The lines that pulse the motor of the position at lineIndex until it is in step; sbrNumber
// is the subroutine that calls itself again.
QString MakeChainMotorPulse(int lineIndex, int sbrNumber);
// Call line of the oven's SBR "Chain Motor": callPrefix followed by "S" nn when a prefix is
// given, else "s" nn.
QString MakeOvenStepSub(int ovenLineIndex, const QString& ovenNodeText, const QString& callPrefix = {});
// ";", five fill characters, a blank, the text, a blank and (60 - its length) fill
// characters; ";" and the text alone for a text longer than 55 characters.
QString MakeFramedComment(const QString& text, QChar fill);

} // namespace orbel
