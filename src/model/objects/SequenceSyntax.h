#pragma once
// The text forms of master baskets: sequences of position IDs with their marks, and basket
// code ranges. Plain functions over texts; the master basket and the installation apply them
// to the model.
//
// Sequence marks: "-" separates the robots' parts (each part after the first begins with the
// transfer position on which the previous robot deposited the basket); "(" ... ")" a FIFO
// group of two or more positions; "[" x "]" a robot liftout at x; x "*" no deposit at x.

#include <QChar>
#include <QList>
#include <QPair>
#include <QString>

namespace orbel {

// Removes every space, then reduces every run of one of "-", "*", "[", "]", "(" and ")" to
// one character.
void CleanSequenceString(QString& text);

// Robot r's part of a sequence (r from 1): after the (r - 1)-th "-" up to the next "-" or the
// end; when there are fewer than r - 1 dashes, the part after the last dash.
QString RobotPart(const QString& text, int robot);

// The IDs of the positions on which robot r deposits baskets for robot r + 1: the character
// after the r-th "-" of the sequence with "[", "]" and "*" removed, or the characters of the
// FIFO group starting there. Empty when the sequence has fewer than r dashes. When the group
// is not closed, *unclosed becomes true and the result is empty.
QString TransferIdsOfRobot(const QString& sequence, int robot, bool* unclosed);

// The pseudo character that replaces the n-th FIFO group (n from 1).
inline QChar PseudoChar(int n) {
    return QChar(n + 10);
}

// FIFO groups of a sequence replaced by pseudo characters.
struct PseudoParse {
    enum class Error { None, UnmatchedOpen, OnePosition, DepositOnFifo, UnmatchedClose };
    struct Group {
        QString text;   // with its parentheses, e.g. "(CD)"
        QChar pseudo;   // the character that replaces it
        bool atStart{}; // the group opens the sequence: loading positions
        bool atEnd{};   // the group closes the sequence: unloading positions
    };
    Error error = Error::None;
    QString failedGroup;  // the group refused (OnePosition, DepositOnFifo)
    QList<Group> groups;  // the groups accepted before any error, in order
    QString pseudoString; // empty unless error is None

    bool ok() const { return error == Error::None; }
};
// The text is trimmed of spaces first.
PseudoParse ParsePseudos(const QString& text);

// The whole number at the start of a text (Val, cut to a whole number); 0 when
// there is none.
int CodeNumber(const QString& text);

// The range of a codes text "FF-TT": from its start and from its fourth character on.
// "Template" (and any text without digits) gives 0 to 0.
struct CodeRange {
    int from = 0;
    int to = 0;
    bool Contains(int code) const { return code >= from && code <= to; }
};
CodeRange CodesRangeOf(const QString& codes);
// The range as the basket-code lookup reads it: the start and the last two characters.
CodeRange CodesRangeByEnds(const QString& codes);

// "FF-TT" of one code (7 gives "07-07").
QString SingleCodeText(int code);

// The codes as text: one code "07-07"; as many codes as allCodesCount "All Codes"; otherwise
// runs such as "01-03, 05, 07-09". Codes outside 1 to 64 and repeats are ignored.
QString GetCodesString(int allCodesCount, const QList<int>& codes);
// Ascending numbers as two-digit items separated by ", ", a run of consecutive numbers
// written as first "-" last ("01-03, 05").
QString TwoDigitRunsText(const QList<int>& ascending);

// Defined codes as "01, 02, 03, 07" (ascending, each once, 1 to 64 only).
QString DefinedCodesText(const QList<int>& codes);

// The lowest code 1 to 64 whose two digits do not occur in the defined-codes text; 65 when
// all do.
int FirstFreeCode(const QString& definedCodesText);

} // namespace orbel
