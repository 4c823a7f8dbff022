/*
 * Takes apart and builds the short texts that describe basket sequences and code ranges. The
 * sequence functions find a robot's part, its transfer positions and its FIFO groups by scanning
 * for the marks. The code functions turn texts into number ranges and lists of codes back into
 * two-digit texts. No state is kept between calls; results come back as values, through the text
 * passed in, or through a flag.
 */
#include "model/objects/SequenceSyntax.h"

#include "platform/NumberText.h"

#include <algorithm>
#include <bitset>

namespace orbel {

void CleanSequenceString(QString& text) {
    // Spaces go first so that marks parted only by spaces become neighbours: "A - - B" turns into
    // "A--B" and then "A-B".
    text.remove(QLatin1Char(' '));
    static const QString marks = QStringLiteral("-*[]()");
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        // Only a mark equal to the last kept character is dropped. Different marks side by side,
        // such as ")(", both stay, and so do repeated position IDs.
        if (marks.contains(c) && !out.isEmpty() && out.back() == c) continue;
        out += c;
    }
    text = out;
}

// In "AB-BC-CD", robot 2 starts at index 3 and ends before the dash at 5, giving "BC". Robot 5
// runs out of dashes and gets the last part, "CD".
QString RobotPart(const QString& text, int robot) {
    qsizetype start = 0;
    for (int k = 1; k < robot; ++k) {
        const qsizetype dash = text.indexOf(QLatin1Char('-'), start);
        if (dash < 0) break;
        start = dash + 1;
    }
    const qsizetype end = text.indexOf(QLatin1Char('-'), start);
    return end < 0 ? text.mid(start) : text.mid(start, end - start);
}

// For "AB-[C]D-(EF)G" the text searched is "AB-CD-(EF)G": robot 1 gives "C", robot 2 gives "EF". A
// sequence that ends with the robot's dash gives an empty result without setting the flag.
QString TransferIdsOfRobot(const QString& sequence, int robot, bool* unclosed) {
    *unclosed = false;
    QString s = sequence;
    s.remove(QLatin1Char('[')).remove(QLatin1Char(']')).remove(QLatin1Char('*'));
    qsizetype dash = -1;
    for (int k = 0; k < robot; ++k) {
        dash = s.indexOf(QLatin1Char('-'), dash + 1);
        if (dash < 0) return {};
    }
    if (dash + 1 >= s.size()) return {};
    if (s[dash + 1] != QLatin1Char('(')) return QString(s[dash + 1]);
    const qsizetype close = s.indexOf(QLatin1Char(')'), dash + 2);
    if (close < 0) {
        *unclosed = true;
        return {};
    }
    return s.mid(dash + 2, close - dash - 2);
}

namespace {
// Strips the space character only; tabs and other white space stay, unlike with QString::trimmed.
QString TrimSpaces(const QString& text) {
    qsizetype b = 0, e = text.size();
    while (b < e && text[b] == QLatin1Char(' '))
        ++b;
    while (e > b && text[e - 1] == QLatin1Char(' '))
        --e;
    return text.mid(b, e - b);
}
} // namespace

// "(AB)C-(DE)" yields two groups, the first at the start and the second at the end, and a pseudo
// string of four characters: pseudo 1, "C", "-", pseudo 2. On an error, the groups accepted so far
// stay in the result.
PseudoParse ParsePseudos(const QString& input) {
    PseudoParse r;
    QString text = TrimSpaces(input);
    int n = 0;
    for (;;) {
        const qsizetype open = text.indexOf(QLatin1Char('('));
        if (open < 0) break;
        const qsizetype close = text.indexOf(QLatin1Char(')'), open + 1);
        if (close < 0) {
            r.error = PseudoParse::Error::UnmatchedOpen;
            return r;
        }
        const QString group = text.mid(open, close - open + 1);
        // Two parentheses and two positions make four characters, so "(C)" is refused.
        if (group.size() < 4) {
            r.error = PseudoParse::Error::OnePosition;
            r.failedGroup = group;
            return r;
        }
        if (group.contains(QLatin1Char('*'))) {
            r.error = PseudoParse::Error::DepositOnFifo;
            r.failedGroup = group;
            return r;
        }
        ++n;
        // Both flags are taken from the current text, before this group is replaced. A group that
        // makes up the whole text is at the start and at the end.
        PseudoParse::Group g{group, PseudoChar(n), open == 0, close == text.size() - 1};
        r.groups.append(g);
        text.replace(open, group.size(), QString(g.pseudo));
    }
    // No "(" is left here, so a remaining ")" has no partner.
    if (text.contains(QLatin1Char(')'))) {
        r.error = PseudoParse::Error::UnmatchedClose;
        return r;
    }
    r.pseudoString = text;
    return r;
}

int CodeNumber(const QString& text) {
    const double v = Val(text);
    // Far beyond any code, but kept within the range of an int.
    return static_cast<int>(std::clamp(v, -1e9, 1e9));
}

CodeRange CodesRangeOf(const QString& codes) {
    // "07-12" gives 7 to 12. A text of three characters or fewer has nothing from the fourth on,
    // so its upper end is 0.
    return {CodeNumber(codes), CodeNumber(codes.mid(3))};
}

CodeRange CodesRangeByEnds(const QString& codes) {
    // Differs from CodesRangeOf on lists: "01-03, 05" gives 1 to 5 here, but 1 to 3 there.
    return {CodeNumber(codes), CodeNumber(codes.right(2))};
}

QString SingleCodeText(int code) {
    const QString two = QStringLiteral("%1").arg(code, 2, 10, QLatin1Char('0'));
    return two + QLatin1Char('-') + two;
}

namespace {
QList<int> ValidCodesAscending(const QList<int>& codes) {
    // 65 bits let code 64 be its own index; bit 0 stays unused. The range test must come first,
    // since set throws on an index outside the bitset.
    std::bitset<65> seen;
    for (int c : codes)
        if (c >= 1 && c <= 64) seen.set(c);
    QList<int> out;
    for (int c = 1; c <= 64; ++c)
        if (seen.test(c)) out.append(c);
    return out;
}
QString TwoDigits(int code) {
    return QStringLiteral("%1").arg(code, 2, 10, QLatin1Char('0'));
}
} // namespace

QString GetCodesString(int allCodesCount, const QList<int>& codes) {
    const QList<int> list = ValidCodesAscending(codes);
    // Tested before the full count, so an installation with a single code shows "07-07" and not
    // "All Codes".
    if (list.size() == 1) return SingleCodeText(list.front());
    if (list.size() == allCodesCount) return QStringLiteral("All Codes");
    return TwoDigitRunsText(list);
}

// For 1, 2, 3, 5 the inner loop stops at 3, giving "01-03"; the next round gives "05". The input
// must already be ascending and free of repeats, as nothing is sorted here.
QString TwoDigitRunsText(const QList<int>& ascending) {
    QStringList runs;
    for (qsizetype i = 0; i < ascending.size();) {
        qsizetype j = i;
        while (j + 1 < ascending.size() && ascending[j + 1] == ascending[j] + 1)
            ++j;
        runs << (j == i ? TwoDigits(ascending[i])
                        : TwoDigits(ascending[i]) + QLatin1Char('-') + TwoDigits(ascending[j]));
        i = j + 1;
    }
    return runs.join(QStringLiteral(", "));
}

QString DefinedCodesText(const QList<int>& codes) {
    QStringList parts;
    for (int c : ValidCodesAscending(codes))
        parts << TwoDigits(c);
    return parts.join(QStringLiteral(", "));
}

int FirstFreeCode(const QString& definedCodesText) {
    if (definedCodesText.isEmpty()) return 1;
    // "01, 02, 04" gives 3. The text must list each code singly with two digits: in a run such as
    // "01-03", code 2 would look free.
    for (int c = 1; c <= 64; ++c)
        if (!definedCodesText.contains(TwoDigits(c))) return c;
    return 65;
}

} // namespace orbel
