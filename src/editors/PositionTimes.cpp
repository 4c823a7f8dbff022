/*
 * Asks the user for the residence times and basket capacity of positions and stores the answers.
 * Each command builds a title and prompt, gets a number or text through the input helpers, and
 * writes to the position only when the answer is usable; a negative number means there is nothing
 * to store. The alarm of a single position takes free text, which ReadTimeAnswer parses with
 * ReadWholeNumber as its second try. A stored time of 0 means that limit is off, so the
 * comparisons between limits skip zeros. Several commands end by opening the properties grid
 * through PositionTimeMenus.
 */
#include "editors/PositionTimes.h"

#include "model/objects/ModelGlobals.h"
#include "model/objects/clsMasterBasket.h"
#include "model/objects/clsPosition.h"
#include "platform/LineBreak.h"
#include "platform/Prompter.h"
#include "shell/DateTimeText.h"
#include "shell/NumericInput.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"

#include <QRegularExpression>
#include <cmath>

namespace orbel {

namespace {

// Reads the phrase as Latin-1, so a literal passed here must not hold characters beyond that set.
QString T(const char* phrase) {
    return Translate(QString::fromLatin1(phrase));
}

bool IsOven(const clsPosition& p) {
    return p.Typ() == QLatin1String("Oven");
}

// Caption of an entry, " in " and the position's name.
QString InTitle(const QString& caption, const clsPosition& p) {
    return caption + ' ' + T("in") + ' ' + p.Text();
}

// Takes the minutes and seconds only, so 00:02:05 gives 125 and the result cannot exceed 59 * 60 +
// 59 = 3599, the upper limit that SetAllResidenceAlarms passes with it. An unset time gives 0.
int DefaultResidenceSeconds() {
    if (!gDefaultResidenceTime.isValid()) return 0;
    return gDefaultResidenceTime.minute() * 60 + gDefaultResidenceTime.second();
}

} // namespace

// An unset callback gives an empty caption, and the two methods below do nothing, so a command can
// run with a default-constructed PositionTimeMenus.
QString PositionTimeMenus::Caption(const QString& id) const {
    return caption ? caption(id) : QString();
}
void PositionTimeMenus::EnableControls() const {
    if (enableControls) enableControls();
}
void PositionTimeMenus::OpenGrid() const {
    if (openGrid) openGrid();
}

// Either sign is enough: a position flagged as loading or unloading counts even when its type says
// something else, and the type counts when no flag is set.
bool IsLoadingOrUnloading(const clsPosition& p) {
    return p.Loading || p.Unloading || p.Typ() == QLatin1String("Loading") ||
           p.Typ() == QLatin1String("Unloading");
}

std::optional<double> ReadWholeNumber(const QString& answer) {
    // Accepts an optional sign and digits with at most one separator, such as "12", "12," or ",5".
    // Exponents, thousands separators and units do not match.
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+([.,]\\d*)?|[.,]\\d+)$"));
    const QString text = answer.trimmed();
    if (!number.match(text).hasMatch()) return std::nullopt;
    return std::nearbyint(QString(text).replace(',', '.').toDouble());
}

TimeAnswer ReadTimeAnswer(const QString& answer, int maxSeconds) {
    TimeAnswer r;
    const QString text = answer.trimmed();
    if (text.isEmpty()) return r;
    // Every field needs two digits: "00:02:05" gives 125 seconds, while "2:05" matches neither
    // this form nor a number and ends as BadFormat.
    static const QRegularExpression time(QStringLiteral("^(\\d\\d):(\\d\\d):(\\d\\d)$"));
    double seconds = 0;
    if (const auto m = time.match(text); m.hasMatch()) {
        const int h = m.captured(1).toInt(), min = m.captured(2).toInt(), s = m.captured(3).toInt();
        // The pattern also lets through times such as 24:00:00 or 00:75:00; they have the right
        // form but do not exist, hence BadValue instead of BadFormat.
        if (h > 23 || min > 59 || s > 59) {
            r.kind = TimeAnswer::BadValue;
            return r;
        }
        seconds = (h * 60 + min) * 60 + s;
    } else if (const auto n = ReadWholeNumber(text)) {
        seconds = *n;
    } else {
        r.kind = TimeAnswer::BadFormat;
        return r;
    }
    // A residence time is never negative and never beyond what its command stores.
    if (seconds < 0 || seconds > maxSeconds) {
        // This also catches well-formed times. With kMaxAlarmSeconds the last one accepted is
        // 09:06:07, which is 32767 seconds.
        r.kind = TimeAnswer::BadValue;
        return r;
    }
    r.kind = TimeAnswer::Ok;
    // The cast loses nothing: the value is whole by now and lies between 0 and maxSeconds.
    r.seconds = static_cast<int>(seconds);
    return r;
}

// Counts the baskets whose sequence uses the position, split by whether PseudoString also holds
// its ID. An ID that is in the sequence but not in PseudoString counts as FIFO. With two such
// baskets and one of the other kind, the text speaks of a mixed FIFO.
QString GetFIFOorOvenTimeSettingString(const clsPosition& position) {
    // The test for an empty ID matters because every string contains the empty string, so such a
    // position would seem to be part of each sequence.
    if (IsLoadingOrUnloading(position) || position.ID.isEmpty()) return {};
    int inFifo = 0, outside = 0;
    for (clsMasterBasket* mb : GetAllMasterBaskets()) {
        if (!mb->Sequence().contains(position.ID)) continue;
        // Must come before the test below: an empty PseudoString contains no ID, and the basket
        // would be counted as FIFO without having been calculated.
        if (mb->PseudoString.isEmpty()) mb->CalculatePseudos();
        if (mb->PseudoString.contains(position.ID))
            ++outside;
        else
            ++inFifo;
    }
    if (inFifo > 0) {
        const QString first = outside == 0 ? T("This position participates in a FIFO.")
                                           : T("Mixed FIFO") + kCrLf +
                                                 T("This position participates in a FIFO for some basket "
                                                   "sequences.");
        return first + kCrLf +
               T("The automatic program will be created with the time for this position multiplied by the "
                 "number of FIFO positions.");
    }
    // Reached only when no basket has the position in a FIFO, so an oven inside a FIFO gets the
    // FIFO text alone.
    if (IsOven(position))
        return kCrLf +
               T("The automatic program will be created with the time for this position multiplied by the "
                 "number of baskets it can take") +
               QStringLiteral(" (") + QString::number(position.MaxBaskets()) + QStringLiteral(").");
    return {};
}

void SetMaxBaskets(clsPosition& position, const PositionTimeMenus& menus) {
    const bool oven = IsOven(position);
    const QString title = menus.Caption(QStringLiteral("mnuMaxBaskets")) + QStringLiteral(" - ") + position.Text();
    QString prompt = T("Enter maximum number of baskets");
    if (oven)
        prompt += kCrLf + T("Total number of baskets in oven, excluding loading and unloading position");
    // Ovens ask with a lower limit of 3, other positions with 1. A result of 0 or less leaves the
    // stored capacity as it is.
    const int value = InputNumericValue(title, oven ? 3 : 1, 100, position.MaxBaskets(), prompt, 1);
    if (value > 0) position.SetMaxBaskets(value);
}

void MinTimeCommand(clsPosition& position, const PositionTimeMenus& menus) {
    const QString title = InTitle(menus.Caption(QStringLiteral("mnuMinTime")), position);
    const QString prompt = GetFIFOorOvenTimeSettingString(position) + kCrLf +
                           T("Enter minimum time in seconds to respect.");
    const int m = InputNumericValue(title, 0, 3000, position.MinTime(), prompt, 1);
    // An unchanged value ends the command as well, so the alarms are not recalculated and the grid
    // stays closed.
    if (m < 0 || m == position.MinTime()) return;
    // The alarms follow the minimum time only where they are in use. With m = 40 a nonzero maximum
    // alarm becomes 80 and a nonzero minimum alarm becomes 40, while a zero stays zero.
    if (position.MaxProcess() != 0) position.SetMaxProcess(2 * m);
    if (position.MinProcess() != 0) position.SetMinProcess(m);
    position.SetMinTime(m);
    if (position.RespectMax() != 0 && position.RespectMax() < m) {
        MsgBox(T("Minimum time is greater than maximum time.") + kCrLf + QString::number(m) + ' ' +
                   QStringLiteral(" > ") + QString::number(position.RespectMax()) + ' ' + T("seconds"),
               MsgButtons::OK, MsgIcon::Exclamation,
               InTitle(menus.Caption(QStringLiteral("mnuRespect")), position));
        // The minimum time may not exceed a maximum that is in force. With RespectMax 60 and an
        // entry of 90 the message shows 90 > 60 and 60 is stored.
        position.SetMinTime(position.RespectMax());
    }
    menus.OpenGrid();
}

void RespectCommand(clsPosition& position, const PositionTimeMenus& menus) {
    const QString title = InTitle(menus.Caption(QStringLiteral("mnuRespect")), position);
    const QString prompt = T("Enter time in seconds to respect.") + kCrLf +
                           T("Enter 0 (zero) to cancel check for maximume residence time.");
    const int r = InputNumericValue(title, 0, 3000, position.RespectMax(), prompt, 1);
    if (r < 0) return;
    position.SetRespectMax(r);
    // A nonzero maximum pulls the other times along: a longer minimum time is cut down to r, and
    // both alarms become r. Entering 0 only switches the maximum off and leaves the others
    // untouched.
    if (r != 0) {
        if (position.MinTime() > r) position.SetMinTime(r);
        position.SetMinProcess(r);
        position.SetMaxProcess(r);
        // Runs before the message because menu captions carry the present value: the message title
        // asks for the caption again, whereas title above was built before the change.
        menus.EnableControls();
        MsgBox(TranslateMake(QStringLiteral("Using maximum residence times can punish productivity!")) + kCrLf +
                   kCrLf +
                   TranslateMake(QStringLiteral(
                       "Consider using 'No Deposit' (asterisk in basket sequence) for critical treatment times.")) +
                   kCrLf + kCrLf + TranslateMake(QStringLiteral("Use maximum residence times with moderation!")),
               MsgButtons::OK, MsgIcon::Information,
               InTitle(menus.Caption(QStringLiteral("mnuRespect")), position));
    }
    menus.OpenGrid();
}

void SetResidenceAlarmTime(clsPosition& position, bool maximum, const PositionTimeMenus& menus) {
    if (IsLoadingOrUnloading(position)) return;
    const QString id = maximum ? QStringLiteral("mnuMaxRes") : QStringLiteral("mnuMinRes");
    const QString title = position.Text() + ' ' + menus.Caption(id);
    QString prompt = T("Enter value in format") + ' ' + QStringLiteral("hh:mm:ss") + ' ' + T("or") + ' ' +
                     T("Seconds");
    if (IsOven(position) && position.MaxBaskets() != 1)
        prompt += kCrLf + T("This value will be multiplied by the number of positions") + QStringLiteral(": ") +
                  QString::number(position.MaxBaskets());
    const int present = maximum ? position.MaxProcess() : position.MinProcess();
    const QString answer = InputBox(prompt, title, SecondsToHMS(present));
    const TimeAnswer t = ReadTimeAnswer(answer, kMaxAlarmSeconds);
    switch (t.kind) {
    // An empty answer ends the command without a message; text that was typed but cannot be used
    // is explained below.
    case TimeAnswer::Empty:
        return;
    case TimeAnswer::BadFormat:
        MsgBox(T("Valid timestring format is 'hh:mm:ss'!"), MsgButtons::OK, MsgIcon::Exclamation, title);
        return;
    case TimeAnswer::BadValue:
        MsgBox(T("Not a valid time format:") + ' ' + answer.trimmed(), MsgButtons::OK, MsgIcon::Exclamation,
               title);
        return;
    case TimeAnswer::Ok:
        break;
    }
    const int v = t.seconds;
    // Compares the new value with the opposite alarm, and only when both are nonzero. With a
    // minimum of 60 a new maximum of 45 is refused, while 60 or 0 is accepted.
    const bool conflict = maximum ? (v != 0 && position.MinProcess() != 0 && v < position.MinProcess())
                                  : (v != 0 && position.MaxProcess() != 0 && v > position.MaxProcess());
    if (conflict) {
        MsgBox(T("Default Min Residence alarm") + ' ' + T("cannot be greater than") + ' ' +
                   T("Default Max Residence alarm"),
               MsgButtons::OK, MsgIcon::Exclamation, title);
        menus.OpenGrid();
        return;
    }
    if (maximum)
        position.SetMaxProcess(v);
    else
        position.SetMinProcess(v);
}

void SetAllResidenceAlarms(bool maximum, const PositionTimeMenus& menus) {
    // Returns without a message unless Supervisor Mode or a source run allows the change.
    if (!gSupervisorMode && !IsSourceRun()) return;
    const QString title = T("This action applies to all positions");
    const QString specific =
        T("If needed, you can then set specific residence times and alarms for positions and/or basket codes");
    const QString prompt = maximum ? T("Enter max residence time for basket alarm in seconds") + kCrLf + specific
                                   : T("Enter min residence time for basket alarm in seconds") + kCrLf + specific +
                                         kCrLf + T("Seconds") + kCrLf + T("or") + kCrLf +
                                         QStringLiteral("hh:mm:ss");
    const int value = InputNumericValue(title, 0, 3599, maximum ? DefaultResidenceSeconds() : 0, prompt, 1);
    if (value < 0) return;
    for (clsPosition* p : gLinePositions.Objects()) {
        // Loading and unloading positions are reset to 0. The value counts per basket, so an entry
        // of 120 gives an oven for 10 baskets 1200 and an ordinary position 120.
        const int v = IsLoadingOrUnloading(*p) ? 0 : IsOven(*p) ? value * p->MaxBaskets() : value;
        if (maximum)
            p->SetMaxProcess(v);
        else
            p->SetMinProcess(v);
    }
    menus.OpenGrid();
}

} // namespace orbel
