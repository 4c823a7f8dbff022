#include "model/queries/InstallationServices.h"

#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/clsInstallation.h"
#include "model/objects/clsMasterBasket.h"
#include "model/objects/clsPosition.h"
#include "model/objects/clsRobot.h"
#include "model/queries/LineOrder.h"
#include "platform/Prompter.h"
#include "shell/Translate.h"

namespace orbel {

LineOrderHooks& gLineOrderHooks() {
    static LineOrderHooks hooks;
    return hooks;
}

namespace {

// The line positions in the order of gASSP (the line order).
std::vector<clsPosition*> PositionsInLineOrder() {
    std::vector<clsPosition*> out;
    for (QChar id : gASSP)
        if (clsPosition* p = gLinePositions.Item(QString(id))) out.push_back(p);
    return out;
}

} // namespace

void DetectTransferPositions() {
    LineForTransfers line;
    std::vector<clsPosition*> positions;
    // The line by the IDs it is ordered by: a position copied in the tree has no ID of its own
    // until the line is numbered again, and still takes its place.
    for (QChar id : gASSP)
        if (clsPosition* p = gLinePositions.Item(QString(id))) {
            positions.push_back(p);
            line.ids += id;
            line.unloading << p->Unloading;
        }
    line.robots = gRobots.Count();
    // A treatment whose notation fails runs nowhere: it hands over nowhere either.
    for (clsMasterBasket* mb : MasterBasketsThatRun())
        line.sequences << mb->Sequence();
    line.wideRobots = gRobotsWidth > 0;

    const QList<TransferFlags> flags = ComputeTransferFlags(line);
    for (std::size_t k = 0; k < positions.size(); ++k) {
        const TransferFlags& f = flags[static_cast<qsizetype>(k)];
        positions[k]->Transfer = f.transfer;
        positions[k]->ICP = f.icp;
        positions[k]->Interference = f.interference;
        positions[k]->UnhookLeft = f.unhookLeft;
    }
}

void MarkTransferPositions() {
    DetectTransferPositions();
    const auto& hooks = gLineOrderHooks();
    const bool checked = hooks.markTransferPositionsChecked && hooks.markTransferPositionsChecked();
    std::vector<clsPosition*> marked;
    for (clsPosition* p : PositionsInLineOrder()) {
        if (checked && (p->Transfer > 0 || p->ICP > 0)) marked.push_back(p);
        p->SetBold(checked && p->Transfer > 0);
    }
    if (hooks.drawTransferMarks) hooks.drawTransferMarks(marked);
}

void IdentifyChainsAndConveyors() {
    QString ids;
    QStringList types;
    for (clsPosition* p : PositionsInLineOrder()) {
        ids += p->ID;
        types << p->Typ();
    }
    const ChainsAndOvens found = IdentifyChains(ids, types);
    gChains = found.chains;
    gOvens = found.ovens;
}

QString FindChainOfPosition(const QString& id, int* chainNumber) {
    return ChainOfPosition(id, gChains, chainNumber);
}

QString GetDenominationString() {
    QString letters;
    for (clsPosition* p : PositionsInLineOrder())
        letters += p->Denomination();
    QStringList types;
    for (clsRobot* r : gRobots.Objects())
        types << r->Typ();
    return DenominationString(letters, types);
}

namespace {

QString AutomaticProgramCaption() {
    const auto& f = gLineOrderHooks().automaticProgramCaption;
    return f ? f() : Translate(QStringLiteral("Automatic Program"));
}

// Lists the robots whose field is empty after trimming spaces; shows the message when any.
bool CheckEveryRobot(const std::function<QString(clsRobot*)>& field, const QString& message) {
    QStringList missing;
    for (clsRobot* r : gRobots.Objects())
        if (field(r).trimmed().isEmpty()) missing << r->Text();
    if (missing.isEmpty()) return true;
    MsgBox(Translate(message) + QStringLiteral("\r\n") + missing.join(QStringLiteral(", ")), MsgButtons::OK,
           MsgIcon::Exclamation, AutomaticProgramCaption());
    return false;
}

} // namespace

bool CheckRobotTypesDefined() {
    return CheckEveryRobot([](clsRobot* r) { return r->Typ(); },
                           QStringLiteral("You need to define the Type for each Robot."));
}

bool CheckGripsDefined() {
    return CheckEveryRobot([](clsRobot* r) { return r->Grip(); },
                           QStringLiteral("You need to define the Gripping device for each Robot."));
}

bool CheckAllSequences(int flag) {
    const auto all = gInstallation ? gInstallation->GetAllMasterBaskets() : std::vector<clsMasterBasket*>{};
    if (all.empty()) {
        MsgBox(Translate(QStringLiteral("No robot sequences found!")), MsgButtons::OK, MsgIcon::Exclamation,
               Translate(QStringLiteral("Checking Sequences")));
        return false;
    }
    const auto& check = gMasterBasketHooks().checkLineSequence;
    for (clsMasterBasket* mb : all) {
        // A master basket whose notation fails takes no part in the make, which names it and
        // its fault at its end: the line check would only add misleading messages about it.
        if (!mb->CalculatePseudos({}, true)) continue;
        if (check && !check(mb->Sequence(), mb->PseudoString, mb, flag)) return false;
    }
    return true;
}

} // namespace orbel
