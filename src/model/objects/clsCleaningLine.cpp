/*
 * Holds the cleaning line object and numbers what stands on it. The constructor publishes the
 * object in gCleaningLine, and the destructor hands that pointer on to another installation's line
 * if there is one. RenameAllModules letters the modules; RenameAllPositions gives the positions in
 * gLinePositions their Enumerator and, on request, rebuilds their node texts. Both pass the
 * renaming on to accessories. The text record adds a single field, the basket code position, to
 * the common head.
 */
#include "model/objects/clsCleaningLine.h"

#include "model/objects/ModelHooks.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/PositionIds.h"
#include "model/objects/RecordFields.h"
#include "model/objects/clsAllowedObject.h"
#include "model/objects/clsInstallation.h"
#include "model/objects/clsModule.h"
#include "model/objects/clsPosition.h"
#include "shell/Translate.h"

namespace orbel {

static const ClassRegistration reg{QStringLiteral("Cleaning Line"),
                                   [] { return std::make_unique<clsCleaningLine>(); }};

clsCleaningLine::clsCleaningLine() : ModelObject(kClassName) {
    gCleaningLine = this;
    RegisterAllowedObjects(ClassName(), {
                                            QStringLiteral("Module[Module]; 25; 0; 0;"),
                                            QStringLiteral("Module[Carello]; 25; 0; 0;"),
                                            QStringLiteral("Position; 125; 3; 3;"),
                                            QStringLiteral("Position[Loading]; 10; 1; 1;"),
                                            QStringLiteral("Position[Unloading]; 10; 1; 1;"),
                                            QStringLiteral("Accessory; 10; 0; 1;"),
                                            QStringLiteral("Instrument; 10; 0; 1;"),
                                            QStringLiteral("Maintenance; 10; 0; 0;"),
                                            QStringLiteral("User Object; 10; 0; 0;"),
                                            QStringLiteral("Spacer; 25; 0; 0;"),
                                        });
}

clsCleaningLine::~clsCleaningLine() {
    // A throw-away line must not leave the tree's line unreachable.
    if (gCleaningLine != this) return;
    // Cleared first, so the pointer stays null when no other installation has a line.
    gCleaningLine = nullptr;
    for (ModelObject* top : gNodes().TopLevel())
        if (auto* i = dynamic_cast<clsInstallation*>(top))
            if (clsCleaningLine* line = i->CleaningLine(); line && line != this) {
                gCleaningLine = line;
                break;
            }
}

std::int32_t clsCleaningLine::BasketsCount() const {
    return Parent() ? Parent()->BasketsCount() : 0;
}

void clsCleaningLine::RenameAllModules() {
    // The module letters begin at the eleventh character of the string. Module k takes character k
    // of the rest; past its end mid returns an empty string, so the text then has no letter.
    const QString letters = gAllowedPositionIds.mid(10);
    int k = 0;
    for (clsModule* m : ObjectsOfClass<clsModule>(clsModule::kClassName, this, true)) {
        ++k;
        m->SetText(Translate(clsModule::kClassName) + ' ' + letters.mid(k - 1, 1));
        m->RenameAllAccessories();
    }
}

namespace {
// Only the first character of the ID is looked up; if the lookup gives nothing, the ID is shown
// unchanged.
QString ShownId(const clsPosition* p) {
    if (p->ID.isEmpty()) return {};
    const QChar shown = gPositionIdDictionaries.Shown(p->ID.at(0));
    return shown.isNull() ? p->ID : QString(shown);
}
} // namespace

// Works in passes: chain indexes first, then loading and unloading counts, then numbers and texts.
// The numbering covers the whole line even when start limits the texts, because a number depends
// on the positions before it.
void clsCleaningLine::RenameAllPositions(clsPosition* start, bool includeFollowing, bool rename) {
    const QString chainType = QStringLiteral("Chain");
    // Chain numbers.
    for (int i = 0; i < gChains.size(); ++i)
        for (clsPosition* p : gLinePositions.Objects())
            if (!p->ID.isEmpty() && gChains[i].contains(p->ID)) p->ChainIndex = i + 1;
    MarkLoadingUnloading();
    // Whether a loading or unloading position is the only one must be known before numbering,
    // since a single one gets no number.
    int loadingIds = 0, unloadingIds = 0;
    for (clsPosition* p : gLinePositions.Objects()) {
        if (p->Loading) ++loadingIds;
        if (p->Unloading) ++unloadingIds;
    }
    // Loading, unloading and other positions count separately, and a chain takes one number from
    // the run of the others. One loading position, a plain one, two of chain 1, a plain one and
    // one unloading position get "", 01, 02.1, 02.2, 03 and "".
    int loading = 0, unloading = 0, other = 0, chain = 0, inChain = 0;
    const bool showIds = HookShowPositionIds();
    const int startIndex = start ? start->LineIndex : 0;
    for (clsPosition* p : gLinePositions.Objects()) {
        const bool isChain = p->Typ() == chainType;
        int number = 0;
        QString suffix;
        if (!isChain && p->Loading)
            number = ++loading;
        else if (!isChain && p->Unloading)
            number = ++unloading;
        else if (!isChain)
            number = ++other;
        else {
            if (p->ChainIndex != chain) {
                ++other;
                chain = p->ChainIndex;
                inChain = 0;
            }
            ++inChain;
            number = other;
            suffix = '.' + QString::number(inChain);
        }
        // Saved before it is overwritten, because a user's text may still begin with the old
        // number, which is cut off below.
        const QString before = p->Enumerator;
        QString enumerator = QStringLiteral("%1").arg(number, 2, 10, QChar('0')) + suffix;
        if (!isChain && (p->Loading || p->Unloading)) {
            if (p->Loading ? loadingIds == 1 : unloadingIds == 1) enumerator.clear();
        }
        p->Enumerator = enumerator;
        if (!rename) continue;
        QString name = Translate(p->Typ());
        if (p->Renamed) {
            // The user's name: the present text without the number it had and the blank
            // after it, and without an ID prefix ("C: ") written while IDs were shown.
            QString text = p->Text();
            // The ID is cut before the number because it stands in front of it. With the ID shown
            // as C and the old number 02, "C: 02 Rinse" becomes "Rinse".
            const QString idPrefix = ShownId(p) + QStringLiteral(": ");
            if (!p->ID.isEmpty() && text.startsWith(idPrefix)) text = text.mid(idPrefix.size());
            if (!before.isEmpty() && text.startsWith(before)) {
                text = text.mid(before.size());
                if (text.startsWith(' ')) text = text.mid(1);
            }
            name = text;
        }
        // The prefix is the ID the user reads, as the tree option writes it.
        QString nodeText = showIds ? ShownId(p) + QStringLiteral(": ") : QString();
        if (!p->Enumerator.isEmpty()) nodeText += p->Enumerator + ' ';
        nodeText += name;
        // Without start every text is written; otherwise that of start and, with includeFollowing,
        // those with a higher LineIndex.
        if (!start || p->LineIndex == startIndex || (includeFollowing && p->LineIndex > startIndex)) {
            p->SetText(nodeText);
            p->RenameAllAccessories();
        }
    }
}

} // namespace orbel

// -- text record --------------------------------------------------------------------------------

namespace orbel {

QString clsCleaningLine::MakeData() {
    FieldWriter w;
    w.Add(basketCodePosition_);
    return MakeRecordHead(*this, kClassName, Typ()) + w.Text();
}

void clsCleaningLine::ReadData(const QString& rest) {
    FieldReader reader(rest);
    if (!ReadObjectHead(reader, *this)) return;
    // A record without this field leaves the value unchanged.
    if (const auto f = reader.Next()) basketCodePosition_ = static_cast<int>(Val(*f));
}

} // namespace orbel
