#pragma once
// The make's fixture lines: small installations, each built on a new installation of the
// wizard (robots, positions, programmer version) as a user completes it in the tree. The
// golden program files are made from them, and each runs end to end.

#include "model/installation/GeneratorOptions.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/ModelTree.h"
#include "model/objects/PositionIds.h"
#include "model/objects/clsAccessory.h"
#include "model/objects/clsMasterBasket.h"
#include "model/objects/clsPosition.h"
#include "model/queries/InstallationServices.h"
#include "platform/Prompter.h"
#include "shell/Translate.h"

#include <functional>
#include <ostream>

namespace orbel::test {

struct FixtureLine {
    const char* name;
    const char* version;
    int robots;
    int positions;
    std::function<void()> build;
    // Answers the make needs beyond its defaults (queued before the make), or none.
    std::function<void(ScriptedPrompter&)> answer;
};

// A failure names the line, not its bytes.
inline void PrintTo(const FixtureLine& line, std::ostream* os) {
    *os << line.name;
}

namespace fixture {

inline ModelObject* AddAccessory(clsPosition* p, const QString& type) {
    auto o = CreateObjectOfClass(QStringLiteral("Accessory"));
    o->SetTyp(type);
    return AddObjectNode(p, tvwChild, o);
}

// A sequence of stored IDs from line indexes typed as digits.
inline QString Seq(const QString& indexes) {
    QString out;
    for (QChar c : indexes)
        out += c.isDigit() ? gASSP.at(c.digitValue()) : c;
    return out;
}

inline clsMasterBasket* Treatment(const QString& indexes, const QString& codes) {
    clsMasterBasket* mb = AddMasterBasket(true);
    gLoadingInstallation = kTrue;
    mb->SetCodes(codes);
    gLoadingInstallation = kFalse;
    mb->SetSequence(Seq(indexes));
    mb->CalculatePseudos();
    RenumberAllSequencs();
    return mb;
}

} // namespace fixture

inline const std::vector<FixtureLine>& FixtureLines() {
    using namespace fixture;
    static const std::vector<FixtureLine> lines{
        {"OneRobotStraight", "Ver 12.01.qvs", 1, 6,
         [] { Treatment(QStringLiteral("012345"), QStringLiteral("01-03")); }, nullptr},
        {"TwoRobotsTransfer", "Ver 12.01.qvs", 2, 8,
         [] { Treatment(QStringLiteral("01234-4567"), QStringLiteral("01-02")); }, nullptr},
        {"ChainsAndOven", "Ver 12.01.qvs", 1, 9,
         [] {
             for (int i : {3, 4, 5})
                 gLinePositions.At(i)->SetTyp(QStringLiteral("Chain"));
             // The chain's motor under its last position, as the tree's Create Chain puts it.
             AddAccessory(gLinePositions.At(5), QStringLiteral("Chain Motor"));
             clsPosition* oven = gLinePositions.At(6);
             oven->SetTyp(QStringLiteral("Oven"));
             oven->SetMaxBaskets(2);
             IdentifyChainsAndConveyors();
             Treatment(QStringLiteral("012345678"), QStringLiteral("01-01"));
         },
         nullptr},
        {"FifoAndMultipleLoading", "Ver 12.01.qvs", 1, 8,
         [] { Treatment(QStringLiteral("(01)2(34)567"), QStringLiteral("01-02")); }, nullptr},
        {"LidsSprayParticular", "Ver 11.04.qvs", 1, 6,
         [] {
             AddAccessory(gLinePositions.At(2), QStringLiteral("Lid"));
             AddAccessory(gLinePositions.At(3), QStringLiteral("Spray Ramp"));
             Treatment(QStringLiteral("012345"), QStringLiteral("01-01"));
             Treatment(QStringLiteral("01345"), QStringLiteral("02-02"));
         },
         [](ScriptedPrompter& answers) {
             // The particular positions: the lid's tank.
             answers.AnswerInput(TranslateSeq(Seq(QStringLiteral("2")), true));
         }},
        // The unit asks the Logger before it takes a basket from the loading position.
        {"BasketAuthorization", "Ver 12.01.qvs", 1, 6,
         [] {
             Treatment(QStringLiteral("012345"), QStringLiteral("01-03"));
             gCreateBasketAuthorization = true;
         },
         nullptr},
    };
    return lines;
}

} // namespace orbel::test
