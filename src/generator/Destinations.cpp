#include "generator/Destinations.h"

#include "generator/SequenceAnalysis.h"
#include "generator/clsMovement.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/clsPosition.h"
#include "model/objects/clsRobot.h"
#include "model/queries/InstallationServices.h"
#include "platform/LineBreak.h"
#include "shell/ShellGlobals.h"
#include "shell/TextHelpers.h"

#include <algorithm>

namespace orbel {

namespace {
const QString kTag = QStringLiteral("[Destinations Table]");

bool ValidCode(int code) {
    return code >= 0 && code <= 64;
}

std::vector<clsPosition*> LinePositions() {
    return gLinePositions.Objects();
}

bool HasTestBaskets(QChar id) {
    const clsPosition* p = LinePositionOfId(id);
    return p && !p->TestBaskets.isEmpty();
}

// The chain position after this one; none at the chain's end or off a chain.
QChar NextOnChain(QChar id) {
    int chain = 0;
    const QString ids = FindChainOfPosition(QString(id), &chain);
    const qsizetype at = ids.indexOf(id);
    return at >= 0 && at + 1 < ids.size() ? ids.at(at + 1) : QChar();
}
} // namespace

bool DestinationsTable::Empty() const {
    for (const auto& row : cells)
        for (const QString& c : row)
            if (!c.isEmpty()) return false;
    return true;
}

QString DestinationsTable::Cell(int lineIndex, int code) const {
    if (lineIndex < 1 || lineIndex >= static_cast<int>(cells.size()) || !ValidCode(code)) return {};
    return cells[static_cast<std::size_t>(lineIndex)][static_cast<std::size_t>(code)];
}

void DestinationsTable::SetCell(int lineIndex, int code, const QString& text) {
    if (lineIndex < 1 || lineIndex >= static_cast<int>(cells.size()) || !ValidCode(code)) return;
    cells[static_cast<std::size_t>(lineIndex)][static_cast<std::size_t>(code)] = text;
}

void DestinationsTable::Reset() {
    cells.assign(static_cast<std::size_t>(gASSP.size()) + 1, std::array<QString, 65>{});
}

QString MakeDestinationsTable(const std::vector<clsMovement*>& movements) {
    DestinationsTable table;
    table.Reset();
    QList<int> codesInUse;
    QString columns;
    for (qsizetype p = 0; p < gASSP.size(); ++p) {
        const QChar id = gASSP[p];
        const int lineIndex = static_cast<int>(p) + 1;
        for (const clsMovement* m : movements) {
            // The source and the destination are the movement's own two IDs.
            if (m->Source() != id) continue;
            for (int c : m->AccCodes) {
                if (c < 1 || c > 64) continue;
                AddOnce(codesInUse, c);
                if (!columns.contains(id)) columns += id;
                const QString cell = table.Cell(lineIndex, c);
                QString mark;
                if (!cell.isEmpty() && (m->FIFOput || !m->MultipleU.isEmpty()) &&
                    !cell.startsWith(QLatin1Char('|')))
                    mark = QStringLiteral("|");
                // The alternatives of a FIFO or a multiple unloading stay alternatives when a
                // later take from the same position is one of a position deposited on again.
                else if (m->MultipleTakes != 0 && !cell.startsWith(QLatin1Char('/')) &&
                         !cell.startsWith(QLatin1Char('|')))
                    mark = QStringLiteral("/");
                if (cell.contains(m->Destination())) continue;
                // Alternatives are the places themselves: the positions a basket dips into on its
                // way to a FIFO or to a multiple unloading would read as further alternatives.
                const bool alternatives = (m->FIFOput || !m->MultipleU.isEmpty()) &&
                                          (mark == QLatin1String("|") || cell.startsWith(QLatin1Char('|')));
                const QString before = mark == QLatin1String("|") ? cell.right(1) : cell;
                table.SetCell(lineIndex, c,
                              mark + before + (alternatives ? QString() : m->Intermediate) + m->Destination());
            }
        }
    }
    gDestinations = table;

    std::sort(codesInUse.begin(), codesInUse.end());
    QStringList lines;
    QString header = QStringLiteral("Cod");
    for (QChar id : columns)
        header += QLatin1Char('\t') + QString(id);
    lines << header;
    for (int c : codesInUse) {
        QString line = FormatTwoDigits(c);
        for (QChar id : columns)
            line += QLatin1Char('\t') + table.Cell(LineIndexOfId(id), c);
        lines << line;
    }
    return lines.join(kCrLf);
}

QString DestinationsTableSection(const std::vector<clsMovement*>& movements) {
    return kCrLf + kTag + kCrLf + MakeDestinationsTable(movements) + kCrLf + kTag + QStringLiteral("END");
}

QStringList ReadDestinationsTable(const QString& fileText) {
    QStringList unplaced;
    gDestinations.Reset();
    const qsizetype start = fileText.indexOf(kCrLf + kTag);
    if (start < 0) return unplaced;
    const qsizetype from = start + kCrLf.size() + kTag.size();
    const qsizetype end = fileText.indexOf(kTag + QStringLiteral("END"), from);
    if (end < 0) return unplaced;
    QString body = fileText.mid(from, end - from);
    while (body.contains(kCrLf + kCrLf))
        body.replace(kCrLf + kCrLf, kCrLf);

    QStringList lines = body.split(kCrLf);
    // Only lines closed by a line break count; the part after the last one is the end tag's.
    lines.removeLast();
    if (lines.size() < 2) return unplaced;
    const QStringList header = lines[1].split(QLatin1Char('\t'));
    std::vector<int> columnLine(static_cast<std::size_t>(header.size()), 0);
    for (qsizetype k = 1; k < header.size(); ++k) {
        const int lineIndex = header[k].size() == 1 ? LineIndexOfId(header[k].front()) : 0;
        columnLine[static_cast<std::size_t>(k)] = lineIndex;
        if (lineIndex)
            gDestinations.SetCell(lineIndex, 0, header[k]);
        else
            unplaced << QStringLiteral("Cod\t") + header[k];
    }
    for (qsizetype n = 2; n < lines.size(); ++n) {
        const QStringList fields = lines[n].split(QLatin1Char('\t'));
        bool ok = false;
        const int code = fields[0].trimmed().toInt(&ok);
        if (!ok || !ValidCode(code)) {
            unplaced << lines[n];
            continue;
        }
        for (qsizetype k = 1; k < fields.size(); ++k) {
            const int lineIndex = k < header.size() ? columnLine[static_cast<std::size_t>(k)] : 0;
            if (lineIndex)
                gDestinations.SetCell(lineIndex, code, fields[k]);
            else if (!fields[k].isEmpty())
                unplaced << fields[0] + QLatin1Char('\t') + fields[k];
        }
    }
    return unplaced;
}

bool MoveTestBaskets(clsPosition* position, int code) {
    if (!position || gDestinations.Empty() || position->TestBaskets.isEmpty()) return true;
    if (code == 0) code = position->TestBaskets.front();
    const QChar id = position->ID.isEmpty() ? QChar() : position->ID.front();
    QString cell = gDestinations.Cell(LineIndexOfId(id), code);
    // The table holds the robots' movements: on a chain the chain itself carries the baskets
    // on to its end, where a robot takes them.
    if (cell.isEmpty()) {
        const QChar next = NextOnChain(id);
        if (next.isNull()) return true;
        cell = next;
    }

    QChar target;
    if (cell.size() == 1) {
        if (!HasTestBaskets(cell.front())) target = cell.front();
    } else if (cell.contains(QLatin1Char('|'))) {
        QString ids = cell;
        ids.remove(QLatin1Char('|'));
        for (QChar id : ids)
            if (!HasTestBaskets(id)) {
                target = id;
                break;
            }
        if (target.isNull() && !ids.isEmpty()) target = ids.back();
    } else if (!cell.contains(QLatin1Char('/'))) {
        bool free = true;
        for (QChar id : cell)
            free = free && !HasTestBaskets(id);
        if (free) target = cell.back();
    } else {
        // The takes from a position the treatment deposits on again, in the order of its
        // sequence, each its places (those dipped into on the way first). A re-dip into the same
        // tank (the position's own ID) carries the basket nowhere: when one place is left, that
        // is where the basket goes; a re-dip in a row followed by a take through dips leaves
        // that take's path, every place of which must be free, the last one the target. Takes
        // to several places are not told apart by a basket's code: such a basket does not move.
        QString ids = cell;
        ids.remove(QLatin1Char('/'));
        QString path = ids.startsWith(id) ? ids.mid(1) : QString();
        ids.remove(id);
        if (ids.size() == 1) path = ids;
        if (!path.isEmpty() && !path.contains(id) &&
            std::none_of(path.begin(), path.end(), [](QChar place) { return HasTestBaskets(place); }))
            target = path.back();
    }
    clsPosition* to = LinePositionOfId(target);
    if (!to) return false;
    if (!IsUnloadingPosition(to)) to->TestBaskets += position->TestBaskets;
    position->TestBaskets.clear();
    return true;
}

std::optional<bool> CheckBlocking(clsPosition* position, int code) {
    if (!gOrbelMode || gLoggerRunning) return std::nullopt;
    const std::vector<clsPosition*> positions = LinePositions();
    for (clsPosition* p : positions) {
        p->TestBaskets.clear();
        if (IsUnloadingPosition(p)) continue;
        for (WeakTarget* basket : p->Baskets.Objects()) {
            const auto* carrier = dynamic_cast<const BasketCodeCarrier*>(basket);
            p->TestBaskets << (IsLoadingPosition(p) ? code : carrier ? carrier->BasketCode() : 0);
        }
    }
    bool result = true;
    if (MoveTestBaskets(position, 0)) {
        result = false;
        for (std::size_t walk = 0; walk <= positions.size(); ++walk) {
            bool found = false;
            for (auto it = positions.rbegin(); it != positions.rend(); ++it) {
                clsPosition* p = *it;
                if (IsLoadingPosition(p) || p->TestBaskets.isEmpty()) continue;
                found = true;
                MoveTestBaskets(p, 0);
            }
            if (!found) {
                result = true;
                break;
            }
        }
    }
    for (clsPosition* p : positions)
        p->TestBaskets.clear();
    return result;
}

} // namespace orbel
