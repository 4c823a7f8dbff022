/*
 * Gathers the current settings into a tree of text nodes, so that they can be looked through
 * before they are confirmed. Most texts are menu captions that already carry their value; others
 * get " = " and a value added here. Rotation times and the ports of several robots become groups
 * with children, and the remaining settings are single nodes. The nodes stand in the order in
 * which they are added.
 */
#include "generator/ConfirmSettings.h"

#include "generator/ProgramMenu.h"
#include "generator/ProgrammerVersions.h"
#include "model/installation/GeneratorOptions.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/clsRobot.h"
#include "shell/Translate.h"

namespace orbel {

namespace {
// Reads the phrase as UTF-8, so letters outside ASCII survive the way to the translation.
QString Tr(const char* phrase) {
    return Translate(QString::fromUtf8(phrase));
}
} // namespace

// The whole name must match, capitals included; a model not listed here gets no rotation time in
// the tree.
bool IsTurningModel(const QString& model) {
    static const QStringList turning = {"LM20K", "LM30K", "LM20KB", "LM30KB", "LM30KQ", "LM20KBE", "LM30KBE"};
    return turning.contains(model);
}

std::vector<ConfirmNode> LoadConfirmTree(const ProgramMenuItems& items) {
    std::vector<ConfirmNode> tree;
    auto add = [&tree](const QString& text, const QString& explanation = {}) {
        tree.push_back({text, explanation, false, {}});
    };
    const QString eq = QStringLiteral(" = ");
    const QString crlf = QStringLiteral("\r\n");
    auto caption = [&items](const char* id) { return items.Caption(QString::fromLatin1(id)); };
    // The word for "no" is passed in because "No" and "no" are looked up as separate phrases.
    auto yesNo = [&](const char* id, const char* no) {
        return caption(id) + eq + (items.Checked(QString::fromLatin1(id)) ? Tr("Yes") : Tr(no));
    };

    add(caption("mnuUseVersion"));
    add(caption("mnuCycle"), Tr("This action will reset minimum residence time for all positions!") + crlf +
                                 Tr("If needed, you can then set specific residence times and alarms for positions "
                                    "and/or basket codes"));
    add(yesNo("mnuCreateBasketAuthorization", "No"));
    // A caption with "=" already shows its value; otherwise " = " and "none" are added.
    QString check = caption("mnuCheckUS_IR");
    if (!check.contains('=')) check += eq + Tr("none");
    add(check);
    add(caption("mnuInterferenceWidth"));
    add(caption("mnuCI"));
    add(caption("mnuCo"));
    add(caption("mnuCF"));
    if (items.Enabled(QStringLiteral("mnuSprayRampTime"))) add(caption("mnuSprayRampTime"));
    if (items.Enabled(QStringLiteral("mnuExtLiftoutImmersionTime"))) add(caption("mnuExtLiftoutImmersionTime"));
    if (items.Enabled(QStringLiteral("mnuCloseLids")))
        add(yesNo("mnuCloseLids", "no"),
            Tr("Leave lids open after taking out basket and next movement is into the opened position?"));

    const std::vector<clsRobot*> robots = gRobots.Objects();
    ConfirmNode rotation{Tr("Rotation Time"), {}, true, {}};
    // The menu number is the robot's place among all robots, not among the turning ones: if the
    // first and third turn, items 1 and 3 are read.
    for (std::size_t i = 0; i < robots.size(); ++i)
        if (IsTurningModel(robots[i]->Typ()))
            rotation.children.push_back({items.Caption(QStringLiteral("mnuRotationTime(%1)").arg(i + 1)), {}, false, {}});
    if (!rotation.children.empty()) tree.push_back(rotation);

    // One robot gives a single line, several give a group, and none gives nothing.
    if (robots.size() < 2) {
        if (!robots.empty())
            add(robots[0]->Text() + ' ' + Tr("Port") + eq + QString::number(robots[0]->UnitPortNumber()));
    } else {
        ConfirmNode ports{Tr("Ports"), {}, true, {}};
        for (clsRobot* r : robots)
            ports.children.push_back({r->Text() + eq + QString::number(r->UnitPortNumber()), {}, false, {}});
        tree.push_back(ports);
    }

    add(yesNo("mnuAcceptMoreThanOneBasket", "no"),
        Tr("It permits to place more than one basket in a position.") + crlf +
            Tr("The robot will take all baskets from the position and put them down in the destination position."));
    if (gVer1104 && !gParticularPositions.isEmpty())
        add(Tr("Particular basket positions") + eq + gParticularPositions,
            Tr("Define basket position where conditions vary depending on the basket code.") + crlf +
                Tr("Procedures will do Exec using the Case instruction to set Timers or activate accessories."));
    return tree;
}

} // namespace orbel
