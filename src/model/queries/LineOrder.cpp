#include "model/queries/LineOrder.h"

#include "model/objects/SequenceSyntax.h"

#include <QSet>

namespace orbel {

namespace {

// Robot r's transfer IDs over all sequences; false when a FIFO group after the r-th dash is
// left open in one of them. Every sequence is read either way: the IDs found must not depend
// on whether the open group came before or after the others.
bool CollectTransfers(const QStringList& sequences, int robot, QString* ids) {
    bool closed = true;
    for (const QString& seq : sequences) {
        bool unclosed = false;
        *ids += TransferIdsOfRobot(seq, robot, &unclosed);
        closed = closed && !unclosed;
    }
    return closed;
}

} // namespace

QList<TransferFlags> ComputeTransferFlags(const LineForTransfers& line) {
    const qsizetype n = line.ids.size();
    QList<TransferFlags> flags(n);
    const auto placeOf = [&](QChar id) { return line.ids.indexOf(id); };

    bool stopped = false;
    for (int r = 1; r <= line.robots && !stopped; ++r) {
        if (r < line.robots) {
            if (line.sequences.isEmpty()) {
                // Without treatments nothing is derived, not even the unloading robot.
                stopped = true;
                break;
            }
            QString transfers;
            const bool closed = CollectTransfers(line.sequences, r, &transfers);
            for (QChar id : transfers) {
                const qsizetype p = placeOf(id);
                if (p >= 0) flags[p].transfer = r;
            }
            if (!closed) continue;
            // The stretch after the leftmost up to the rightmost transfer position. IDs that
            // are no line positions have no place and take no part.
            qsizetype low = -1, high = -1;
            for (QChar id : transfers) {
                const qsizetype p = placeOf(id);
                if (p < 0) continue;
                if (low < 0 || p < low) low = p;
                if (high < 0 || p > high) high = p;
            }
            if (low >= 0 && high > low)
                for (qsizetype p = low + 1; p <= high; ++p)
                    flags[p].icp = r;
        } else {
            for (qsizetype p = 0; p < n; ++p) {
                const bool unloading = p < line.unloading.size() && line.unloading[p];
                flags[p].unhookLeft = unloading ? r : flags[p].transfer;
            }
        }
    }
    if (stopped) return QList<TransferFlags>(n);

    QList<bool> marked(n);
    for (qsizetype p = 0; p < n; ++p)
        marked[p] = flags[p].transfer != 0 || flags[p].icp != 0;
    for (qsizetype p = 0; p < n; ++p) {
        if (!marked[p]) continue;
        flags[p].interference = true;
        if (!line.wideRobots) continue;
        if (p > 0) flags[p - 1].interference = true;
        if (p + 1 < n) flags[p + 1].interference = true;
    }
    return flags;
}

ChainsAndOvens IdentifyChains(const QString& ids, const QStringList& types) {
    ChainsAndOvens out;
    QString run;
    const auto close = [&] {
        if (run.isEmpty()) return;
        if (!out.chains.contains(run)) out.chains << run; // keyed by its own text
        run.clear();
    };
    for (qsizetype k = 0; k < ids.size(); ++k) {
        const QString type = k < types.size() ? types[k] : QString();
        if (type == QLatin1String("Chain")) {
            run += ids[k];
        } else if (type == QLatin1String("Oven")) {
            if (!out.ovens.contains(ids[k])) out.ovens << QString(ids[k]);
        } else {
            close();
        }
    }
    close();
    return out;
}

QString ChainOfPosition(const QString& id, const QStringList& chains, int* number) {
    if (id.isEmpty()) return {};
    for (qsizetype k = 0; k < chains.size(); ++k) {
        if (chains[k].contains(id)) {
            *number = static_cast<int>(k + 1);
            return chains[k];
        }
    }
    return {};
}

QString DenominationString(const QString& denominations, const QStringList& robotTypes) {
    QString out = denominations;
    QStringList order;
    QHash<QString, int> counts;
    for (const QString& t : robotTypes) {
        if (!counts.contains(t)) order << t;
        ++counts[t];
    }
    for (const QString& t : order) {
        out += QStringLiteral(" + ");
        if (counts[t] > 1) out += QString::number(counts[t]) + QStringLiteral(" x ");
        out += t;
    }
    return out;
}

} // namespace orbel
