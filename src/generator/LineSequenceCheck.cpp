/*
 * Checks a line sequence: the position IDs served by the robots, one part per robot, with "-"
 * between parts and the transfer position written on both sides of it, as in "ABC-CDE". A
 * LineCheck object lives for one call and prepares the titles and closing text of its messages in
 * the constructor. Run first gives two pieces of advice that refuse nothing, then goes through
 * four refusing tests and stops at the first that fails. A refusal can still be overruled in
 * Decide. The result also depends on the global line order, robots, chains and run mode.
 */
#include "generator/LineSequenceCheck.h"

#include "generator/ValidationLog.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/PositionIds.h"
#include "model/objects/SequenceSyntax.h"
#include "model/objects/clsMasterBasket.h"
#include "model/objects/clsPosition.h"
#include "model/objects/clsRobot.h"
#include "model/queries/InstallationServices.h"
#include "platform/ErrorGuard.h"
#include "platform/LineBreak.h"
#include "platform/Prompter.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"

namespace orbel {

namespace {

// A robot's area is a stretch of the line: IDs are ordered by their place in the line
// sequence. Their codes would not do: the long alphabet's codes fall back after its 65th ID.
// A mark (a loading group's parenthesis) stands before every position.
int LineOrder(QChar c) {
    return static_cast<int>(gASSP.indexOf(c));
}

bool IsParenthesis(QChar c) {
    return c == QLatin1Char('(') || c == QLatin1Char(')');
}

bool IsLineId(QChar c) {
    return !c.isNull() && gASSP.contains(c);
}

// Messages show the ID the user knows; a character without a dictionary entry, such as a wrong
// one, is shown as it is.
QChar ShownId(QChar stored) {
    const QChar shown = gPositionIdDictionaries.Shown(stored);
    return shown.isNull() ? stored : shown;
}

class LineCheck {
public:
    LineCheck(const QString& sequence, clsMasterBasket* masterBasket)
        : sequence_(sequence), masterBasket_(masterBasket) {
        const QString shown = TranslateSeq(sequence, true);
        incorrectTitle_ = Translate(QStringLiteral("Incorrect")) + QStringLiteral(": ") + shown;
        warningTitle_ = Translate(QStringLiteral("Warning")) + QStringLiteral(": ") + shown;
        shownSequence_ = shown;
        tail_ = kCrLf + kCrLf +
                Translate(QStringLiteral(
                              "If you create the automatic program with these settings it could create unforessen results!"))
                    .toUpper();
    }

    bool Run(const QString& pseudoString) {
        QString pseudo = pseudoString;
        // Cleaning and dropping a leading "-" come before the length test, so that marks are not
        // counted as positions.
        CleanSequenceString(pseudo);
        if (pseudo.startsWith(QLatin1Char('-'))) pseudo.remove(0, 1);

        // Informative only: the check goes on after these two.
        if (pseudo.size() < 2)
            Tell(Translate(QStringLiteral("A robot must serve at least 2 positions.")) + tail_, MsgIcon::Exclamation,
                 incorrectTitle_, true);
        // A template basket is spared the comparison of loadings and unloadings.
        const bool isTemplate = masterBasket_ && masterBasket_->Template;
        if (!isTemplate && !MarkLoadingUnloading(sequence_, masterBasket_))
            Tell(Translate(QStringLiteral("Loadings/Unloadings do not match!")) + tail_, MsgIcon::Information,
                 warningTitle_, true);

        // The marks go from a working copy, so the walk sees IDs, dashes and parentheses.
        // ChainsEntered still reads the untouched sequence_.
        QString work = sequence_;
        for (const char* mark : {"*", "[", "]"})
            work.remove(QLatin1String(mark));
        // The order matters: characters are proved valid before the parts are compared, and chains
        // are looked at only when everything before has passed, so one fault does not raise a
        // string of messages.
        const bool refused = !ValidCharacters(work) || !WalkParts(work) || !PartsMatchRobots(work) || !ChainsEntered();
        return refused ? Decide() : true;
    }

private:
    // Messages of the informative steps, of the overlap of a robot's own part and of the
    // chain entry go to the validation log during a validation run.
    void Tell(const QString& text, MsgIcon icon, const QString& title, bool logged) const {
        // With logged false the text opens a message box even during a validation run.
        if (logged && gValidationRunning) {
            WriteValidationLog(title + kCrLf + text);
            return;
        }
        MsgBox(text, MsgButtons::OK, icon, title);
    }

    bool ValidCharacters(const QString& work) const {
        for (qsizetype i = 0; i < work.size(); ++i) {
            const QChar c = work[i];
            if (IsLineId(c) || c == QLatin1Char('-') || IsParenthesis(c)) continue;
            // The position told counts from 1 in the working copy, from which "*", "[" and "]" are
            // already gone.
            Tell(incorrectTitle_ + kCrLf + QStringLiteral("Not a valid position ID") + QLatin1Char(' ') + ShownId(c) +
                     QStringLiteral(" (Position = ") + QString::number(i + 1) + QLatin1Char(')') + tail_,
                 MsgIcon::Exclamation, incorrectTitle_, false);
            return false;
        }
        return true;
    }

    void Overlap(QChar id, const QString& part, bool logged) const {
        const clsPosition* position = gLinePositions.Item(QString(id));
        // The message needs the position's name, so an ID without a position object raises an
        // error instead.
        if (!position) throw OrbelError(QStringLiteral("No line position ") + id);
        Tell(Translate(QStringLiteral("Serviced positions overlap!")) + kCrLf + id + QStringLiteral(" (") +
                 position->Text() + QStringLiteral(") ") + Translate(QStringLiteral("in")) + QLatin1Char(' ') + part,
             MsgIcon::Exclamation, incorrectTitle_, logged);
    }

    bool TooShort(const QString& part) const {
        if (part.size() >= 2) return false;
        Tell(Translate(QStringLiteral("A robot must serve at least 2 positions.")), MsgIcon::Exclamation,
             incorrectTitle_, false);
        return true;
    }

    // The robots' parts in turn. A fault of the walk itself is told once and passed over.
    bool WalkParts(const QString& work) const {
        try {
            const QStringList parts = work.split(QLatin1Char('-'));
            for (qsizetype k = 0; k + 1 < parts.size(); ++k) {
                const QString& part = parts[k];
                // Besides refusing short parts, this keeps back() and front() away from an empty
                // part, as a doubled dash would give.
                if (TooShort(part)) return false;
                const QChar last = part.back();
                const QChar next = parts[k + 1].isEmpty() ? QChar() : parts[k + 1].front();
                if (last != next) {
                    // Two different IDs beside the dash, as in "ABC-DE", are refused. If a
                    // parenthesis or nothing stands on one side, the part is passed over without
                    // an overlap test.
                    if (IsLineId(last) && IsLineId(next)) {
                        Tell(Translate(QStringLiteral("Transfer position is not correct!")), MsgIcon::Exclamation,
                             incorrectTitle_, false);
                        return false;
                    }
                    continue;
                }
                // Everything this robot serves lies between its first position and the
                // transfer position.
                const int low = LineOrder(part.front()), high = LineOrder(last);
                // With the line order ABCDE, the part "ADC" before "-C" has low 0 and high 2; D
                // has order 3 and is refused. The last character needs no test, being the upper
                // bound itself.
                for (qsizetype i = 0; i + 1 < part.size(); ++i) {
                    const QChar c = part[i];
                    if (IsParenthesis(c)) continue;
                    const int order = LineOrder(c);
                    if (order >= low && order <= high) continue;
                    // A source run gets no message; Decide then accepts the sequence all the same.
                    if (!IsSourceRun()) Overlap(c, part, true);
                    return false;
                }
            }
            // The last part has no transfer position at its end, so only the lower bound is
            // tested. In "ABC-CBE" the B lies left of the transfer position C and is refused.
            const QString& lastPart = parts.back();
            if (TooShort(lastPart)) return false;
            if (parts.size() > 1) {
                const QString& before = parts[parts.size() - 2];
                const QChar transfer = before.isEmpty() ? QChar() : before.back();
                if (!transfer.isNull() && lastPart.front() == transfer) {
                    for (qsizetype i = 1; i < lastPart.size(); ++i) {
                        const QChar c = lastPart[i];
                        if (IsLineId(c) && LineOrder(c) < LineOrder(transfer)) {
                            Overlap(c, lastPart, false);
                            return false;
                        }
                    }
                }
            }
        } catch (const std::exception&) {
            // After this message the walk counts as passed, and the tests that follow still run.
            MsgBox(QStringLiteral("Problem when checking overlapping"), MsgButtons::OK, MsgIcon::Information,
                   QStringLiteral("basError.eCheckLineSequence"));
        }
        return true;
    }

    bool PartsMatchRobots(const QString& work) const {
        // Two dashes make three parts and call for exactly three robots; too many and too few are
        // both refused.
        const qsizetype parts = work.count(QLatin1Char('-')) + 1;
        const qsizetype robots = gRobots.Count();
        if (parts > robots) {
            Tell(Translate(QStringLiteral("There are more transfer positions than the robots can serve!")) + tail_,
                 MsgIcon::Exclamation, incorrectTitle_, false);
            return false;
        }
        if (parts < robots) {
            Tell(Translate(QStringLiteral("There are more robots than transfer positions to serve!")) + tail_,
                 MsgIcon::Information, sequence_, false);
            return false;
        }
        return true;
    }

    // Every chain is examined before the answer.
    bool ChainsEntered() const {
        // Fills gChains for the present line and so has to run before the loop reads it.
        IdentifyChainsAndConveyors();
        bool warned = false;
        const QString dash = QStringLiteral("-");
        for (const QString& chain : gChains) {
            if (chain.isEmpty()) continue;
            const bool wholeRun = sequence_.contains(chain);
            // The chain stands in one piece and is left over its last position: for a chain DEF,
            // "ABDEF-FG" is refused and "ABD-DEF" is accepted.
            if (wholeRun && sequence_.contains(chain.back() + dash)) {
                const QString warning =
                    Translate(QStringLiteral("Transfer position to chain must be the first chain position!")) + kCrLf +
                    TranslateSeq(chain, true) + tail_;
                // gSequenceWarnings outlives this check, so a repeated one does not log the same
                // warning again. During a validation run the repeat is silent but still refuses.
                if (!gSequenceWarnings.contains(warning)) {
                    Tell(warning, MsgIcon::Exclamation, incorrectTitle_, true);
                    gSequenceWarnings << warning;
                } else if (!gValidationRunning) {
                    // Recorded by an earlier check: the refusal still says why.
                    MsgBox(warning, MsgButtons::OK, MsgIcon::Information, shownSequence_);
                }
                warned = true;
            } else if (!wholeRun && sequence_.contains(dash) && !sequence_.contains(chain.front() + dash + chain.front())) {
                Tell(Translate(QStringLiteral("Transfer position to chain must be first the chain position!")) + kCrLf +
                         chain + tail_,
                     MsgIcon::Exclamation, incorrectTitle_, false);
                warned = true;
            }
        }
        return !warned;
    }

    // After a refusal: a source run goes on; the maker's service mode may go on.
    static bool Decide() {
        // The order decides: a source run accepts without asking, and a validation run never stops
        // for a question, even in service mode.
        if (IsSourceRun()) return true;
        if (!gOrbelMode || gValidationRunning) return false;
        return MsgBox(Translate(QStringLiteral("Continue anyway?")), MsgButtons::YesNo, MsgIcon::Question, {}, 2) ==
               MsgResult::Yes;
    }

    // Kept with all its marks, unlike the working copy in Run; shownSequence_ holds the same
    // sequence as the user reads it.
    QString sequence_;
    clsMasterBasket* masterBasket_;
    QString incorrectTitle_, warningTitle_, shownSequence_, tail_;
};

} // namespace

// True means the sequence may be used, not that it has no fault: a source run, or a Yes in service
// mode, also gives true.
bool eCheckLineSequence(const QString& sequence, const QString& pseudoString, clsMasterBasket* masterBasket) {
    LineCheck check(sequence, masterBasket);
    return check.Run(pseudoString);
}

} // namespace orbel
