/*
 * Two independent checks that return their faults as text and leave the asserting to the caller.
 * One groups the reported default connections by input or output and keeps the groups with more
 * than one entry. The other needs only the text of a program file: it cuts out each brace block,
 * reduces it to bare instructions, gathers the routine headers and then looks up every call among
 * them.
 */
#include "LineChecks.h"

#include "generator/ProgramText.h"
#include "model/wiring/DefaultWiring.h"

#include <QRegularExpression>
#include <map>
#include <set>
#include <utility>

namespace orbel::test {

QStringList IOsConnectedTwice() {
    // Grouped by input or output in the order first given.
    std::vector<QString> order;
    std::map<QString, QStringList> given;
    for (const DefaultConnection& c : DefaultConnectionsMade()) {
        QString key = (c.output ? QStringLiteral("Output ") : QStringLiteral("Input ")) +
                      QStringLiteral("%1").arg(c.number, 2, 10, QLatin1Char('0'));
        // Without the unit in the key, output 03 of two units would count as one output given
        // twice.
        if (!c.unit.isEmpty()) key = c.unit + QLatin1Char(' ') + key;
        // This must come before given[key] is touched, since that creates the entry and the key
        // would then never reach order.
        if (!given.count(key)) order.push_back(key);
        given[key] << c.action + QStringLiteral(" (") + c.objects.join(QStringLiteral(", ")) +
                          QLatin1Char(')');
    }
    QStringList out;
    for (const QString& key : order)
        if (given[key].size() > 1) out << key + QStringLiteral(": ") + given[key].join(QStringLiteral(" | "));
    return out;
}

namespace {

// A robot's program: the instructions before its message table, one per line.
QStringList Instructions(const QString& body) {
    QString program = body;
    // Message lines can begin like instructions, so they are cut off first; with no separator the
    // whole body is read.
    if (const qsizetype table = program.indexOf(kMessageTableSeparator); table >= 0) program.truncate(table);
    QStringList out;
    for (QString line : program.split(kLineEnd, Qt::SkipEmptyParts)) {
        if (line.startsWith(kLineStart)) line.remove(0, 1);
        if (const QString instruction = StripComment(line); !instruction.isEmpty()) out << instruction;
    }
    return out;
}

// The section a header or call names, with its number: "SUB 07".
QString Routine(QChar section, const QString& number) {
    // A header and its calls must give the same text: <07, C07 and H00c07 all become "SUB 07".
    switch (section.unicode()) {
    case '<':
    case 'C':
    case 'c':
        return QStringLiteral("SUB ") + number;
    case '?':
    case 's':
    case 'S':
        return QStringLiteral("SBR ") + number;
    case '=':
    case 'P':
        return QStringLiteral("procedure ") + number;
    default:
        return {};
    }
}

} // namespace

QStringList CallsWithoutRoutine(const QString& programFileText) {
    static const QRegularExpression header(QStringLiteral("^([<?=])(\\d\\d)$"));
    // C nn, P nn, s nn; H/K cell c/S/P nn (c00 leaves the routine, it calls nothing).
    static const QRegularExpression direct(QStringLiteral("^([CPs])(\\d\\d)$"));
    // Capital S calls only behind an H or K cell; a bare S05 matches neither pattern and is passed
    // over.
    static const QRegularExpression conditional(QStringLiteral("^[HK]\\d\\d([cSP])(\\d\\d)$"));
    static const QRegularExpression name(QStringLiteral("\\x1bName = ([^\\r]*)\\r"));
    QStringList out;
    qsizetype from = 0;
    while (true) {
        const qsizetype open = programFileText.indexOf(QLatin1Char('{'), from);
        if (open < 0) break;
        const qsizetype close = programFileText.indexOf(QLatin1Char('}'), open);
        // A block left unclosed ends the scan unchecked.
        if (close < 0) break;
        // The robot's name from its configuration block, the last one before its program.
        QString robot;
        for (const auto& m : name.globalMatch(programFileText.left(open)))
            robot = m.captured(1).trimmed();
        const QStringList lines = Instructions(programFileText.mid(open + 1, close - open - 1));
        std::set<QString> held;
        // Headers are gathered in a pass of their own because a call may stand above its routine,
        // as C01 before <01.
        for (const QString& line : lines)
            if (const auto m = header.match(line); m.hasMatch())
                held.insert(Routine(m.captured(1)[0], m.captured(2)));
        for (const QString& line : lines) {
            auto m = direct.match(line);
            if (!m.hasMatch()) m = conditional.match(line);
            if (!m.hasMatch()) continue;
            const QString number = m.captured(2);
            // Only the small c is exempt; C00 or H03P00 still needs its header.
            if (m.captured(1) == QStringLiteral("c") && number == QStringLiteral("00")) continue;
            const QString routine = Routine(m.captured(1)[0], number);
            const QString fault = robot + QStringLiteral(": ") + line + QStringLiteral(" calls ") + routine;
            // A repeated H03c07 is told once per robot name, while H04c07 is a fault of its own.
            if (!held.count(routine) && !out.contains(fault)) out << fault;
        }
        from = close + 1;
    }
    return out;
}

} // namespace orbel::test
