/*
 * Keeps the code range and position sequence of a master basket, turns FIFO groups in that
 * sequence into single pseudo characters, and answers questions over the master baskets directly
 * below the installation. A typed sequence goes through ChangeSequence, which cleans it, has
 * CalculatePseudos parse it, asks the line check hook and then stores it. Loading and Unloading
 * read the result of that parse, so CalculatePseudos has to run before them. Typed codes pass
 * CheckCodeRanges, which compares them with the other master baskets; codes from a record are
 * stored unchecked. The functions share gInstallation, gLinePositions and gASSP.
 */
#include "model/objects/clsMasterBasket.h"

#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelHooks.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/ModelTree.h"
#include "model/objects/PositionIds.h"
#include "model/objects/RecordFields.h"
#include "model/objects/SequenceSyntax.h"
#include "model/objects/clsAllowedObject.h"
#include "model/objects/clsInstallation.h"
#include "model/objects/clsPosition.h"
#include "platform/LineBreak.h"
#include "platform/Prompter.h"
#include "shell/MessageHelpers.h"
#include "shell/Translate.h"


namespace orbel {

namespace {

// The untranslated mark of the template in records. codes_ holds its translation, so MakeData and
// ReadCodesField must use this word for a record to be readable in another language.
const QString kTemplateWord = QStringLiteral("Template");

const ClassRegistration reg{clsMasterBasket::kClassName, [] { return std::make_unique<clsMasterBasket>(); }};

ModelObject* RootObject() {
    return gInstallation;
}

// Looks at direct children of the root, in tree order, and not deeper. Without an installation the
// list is empty, so callers need no null check of their own.
std::vector<clsMasterBasket*> MasterBasketsBelowRoot(bool withTemplates) {
    std::vector<clsMasterBasket*> out;
    ModelObject* root = RootObject();
    if (!root) return out;
    for (ModelObject* child : root->Children())
        if (auto* mb = dynamic_cast<clsMasterBasket*>(child); mb && (withTemplates || !mb->Template))
            out.push_back(mb);
    return out;
}

} // namespace

MasterBasketHooks& gMasterBasketHooks() {
    static MasterBasketHooks hooks;
    return hooks;
}

clsMasterBasket::clsMasterBasket() : ModelObject(kClassName) {
    RegisterAllowedObjects(ClassName(), {});
    // While loading, the codes come from the record, so no free one is sought. Otherwise the
    // search covers the baskets already in the tree; this one is not there yet and cannot block
    // itself.
    if (!gLoadingInstallation) {
        const int code = FirstFreeCode(GetDefinedCodesString());
        codes_ = SingleCodeText(code);
    }
}

void clsMasterBasket::SetNode() {
    SetText(Translate(QStringLiteral("Master Basket")) + QLatin1Char(' ') +
            Translate(QStringLiteral("Code")) + QLatin1Char(' ') + typeText_);
}

void clsMasterBasket::SetSequence(const QString& sequence) {
    sequence_ = sequence;
    SetCaption();
}

void clsMasterBasket::SetCodes(const QString& codes) {
    // CheckCodeRanges rewrites its argument, hence the copy: "3-7" is stored as "03-07", and a
    // refused text leaves the old codes in place.
    QString text = codes;
    if (!gLoadingInstallation && !CheckCodeRanges(text, this)) return;
    codes_ = text;
    SetCaption();
}

void clsMasterBasket::SetCaption() {
    if (!HasNode()) return;
    SetText(codes_ + QStringLiteral(": ") + TranslateSeq(sequence_, true));
}

void clsMasterBasket::RetranslateTemplate() {
    if (!Template) return;
    codes_ = Translate(kTemplateWord);
    SetCaption();
}

QString clsMasterBasket::GetCodesString(const QList<int>& allCodes, const QList<int>* codes) const {
    return orbel::GetCodesString(static_cast<int>(allCodes.size()), codes ? *codes : AccCodes);
}

QString clsMasterBasket::PseudoGroup(QChar key) const {
    for (const Pseudo& p : Pseudos)
        if (p.key == key) return p.group;
    return {};
}

namespace {
// Tells whether one character of PseudoString covers the position. A character in gASSP is
// compared with the ID directly; another one is taken as a pseudo character and its group text is
// searched. With the group "(CD)" behind the character, positions C and D both match.
bool StepHolds(const clsMasterBasket& mb, QChar step, const clsPosition* position) {
    if (!position || step.isNull()) return false;
    const QString& id = position->ID;
    // An empty ID has to be refused here, because QString::contains finds an empty string in any
    // text.
    if (id.isEmpty()) return false;
    if (gASSP.contains(step)) return id == QString(step);
    return mb.PseudoGroup(step).contains(id);
}
} // namespace

// A basket can load at the first step of PseudoString and unload at the last. For "(AB)CD" the
// first step is the pseudo character of "(AB)", so A and B load and D unloads. An empty
// PseudoString, as after a refused sequence, gives false for both.
bool clsMasterBasket::Loading(const clsPosition* position) const {
    return !PseudoString.isEmpty() && StepHolds(*this, PseudoString.front(), position);
}

bool clsMasterBasket::Unloading(const clsPosition* position) const {
    return !PseudoString.isEmpty() && StepHolds(*this, PseudoString.back(), position);
}

QString clsMasterBasket::RobotSequence(int robot) const {
    return RobotPart(sequence_, robot);
}
QString clsMasterBasket::RobotPseudoString(int robot) const {
    return RobotPart(PseudoString, robot);
}

QList<int> clsMasterBasket::GetCodesCollection() const {
    QList<int> out;
    // Both ends are included: "03-05" gives 3, 4, 5.
    const CodeRange r = CodesRangeOf(codes_);
    // Codes go up to 64: a range read unchecked from a damaged file must not run away.
    for (int c = r.from; c <= std::min(r.to, 64); ++c)
        out << c;
    return out;
}

bool clsMasterBasket::CalculatePseudos(const QString& sequence, bool quiet) {
    // Cleared before parsing so that a refusal leaves no PseudoString of an earlier sequence, and
    // a pass leaves no old fault that would keep the basket out of MasterBasketsThatRun.
    PseudoString.clear();
    NotationFault.clear();
    const QString text = sequence.isEmpty() ? sequence_ : sequence;
    // The lookups below go through gLinePositions, so it is filled first when still empty.
    if (gLinePositions.Count() == 0) OrderLinePositions();

    const PseudoParse parse = ParsePseudos(text);
    for (const PseudoParse::Group& g : parse.groups) {
        for (QChar c : g.text) {
            // Group texts also carry their parentheses, so characters outside gASSP are passed
            // over. One inside it may still have no position on the line, which the null check
            // covers.
            if (!gASSP.contains(c)) continue;
            clsPosition* pos = gLinePositions.Item(QString(c));
            if (!pos) continue;
            // Both marks are written for each position found, so a group in the middle of the
            // sequence clears them. When a position stands in several groups, the last group
            // decides.
            pos->Loading = g.atStart;
            pos->Unloading = g.atEnd;
            const QString type = pos->Typ();
            // A warning that does not depend on quiet and does not make the sequence fail.
            if (type == QLatin1String("Chain") || type == QLatin1String("Oven"))
                MsgBoxOnce(Translate(QStringLiteral("Chain or Oven positions are not allowed in FIFOs!")),
                           Translate(QStringLiteral("Checking basket sequence")), MsgButtons::OK,
                           MsgIcon::Exclamation);
        }
    }
    using E = PseudoParse::Error;
    MsgIcon icon = MsgIcon::Exclamation;
    switch (parse.error) {
    case E::None:
        break;
    case E::UnmatchedOpen:
        NotationFault = Translate(QStringLiteral("Unmatched parenthesis!"));
        icon = MsgIcon::Information;
        break;
    case E::UnmatchedClose:
        NotationFault = Translate(QStringLiteral("Unmatched parenthesis!"));
        break;
    case E::OnePosition:
        NotationFault = Translate(QStringLiteral("FIFO does not make sense for one position.")) + kCrLf +
                        parse.failedGroup;
        icon = MsgIcon::Information;
        break;
    case E::DepositOnFifo:
        NotationFault = Translate(QStringLiteral("The Robot must always deposit on a FIFO."));
        break;
    }
    if (!NotationFault.isEmpty()) {
        // Messages are titled with the text as given (empty when the stored sequence was used).
        if (!quiet) MsgBox(NotationFault, MsgButtons::OK, icon, sequence);
        return false;
    }
    // Replaced only once the parse has passed. Keys and PseudoString come from the same parse and
    // must be stored together, or StepHolds would look up keys that belong to another sequence.
    Pseudos.clear();
    for (const PseudoParse::Group& g : parse.groups)
        Pseudos.push_back({g.pseudo, g.text});
    PseudoString = parse.pseudoString;
    return true;
}

bool clsMasterBasket::ChangeSequence(QString& sequence) {
    if (sequence.isEmpty()) return false;
    // The caller's text is rewritten before the checks, so after a refusal it already holds the
    // cleaned sequence in stored IDs. sequence_ itself changes only when both checks pass.
    CleanSequenceString(sequence);
    sequence = TranslateSeq(sequence, false);
    if (!CalculatePseudos(sequence)) return false;
    // The hook receives PseudoString, which CalculatePseudos has just filled, so the two checks
    // cannot be swapped. An unset hook lets the sequence pass.
    auto& check = gMasterBasketHooks().checkLineSequence;
    if (check && !check(sequence, PseudoString, this, -1)) return false;
    SetSequence(sequence);
    return true;
}

bool clsMasterBasket::ChangeCode() {
    const QString prompt =
        Translate(QStringLiteral("Already defined codes")) + QStringLiteral(": ") + GetDefinedCodesString();
    const QString title = Translate(QStringLiteral("Change Master Basket Sequence Code"));
    if (Template) return false;
    QString answer = InputBox(prompt, title, codes_);
    // An empty answer counts as giving up and keeps the codes.
    if (answer.isEmpty()) return false;
    // Passing this basket keeps its own present range from counting as a conflict. On success the
    // answer has been rewritten to two-digit form.
    if (!CheckCodeRanges(answer, this)) return false;
    CheckCode64Reserved();
    codes_ = answer;
    SetCaption();
    return true;
}

// -- records -------------------------------------------------------------------------------

QString clsMasterBasket::MakeData() {
    QString record = MakeRecordHead(*this, ClassName(), typeText_, codes_ + QStringLiteral(": ") + sequence_);
    FieldWriter w;
    // ReadData takes the fields back by position: codes, sequence, Unique. A change of order here
    // has to be made there too.
    w.Add(Template ? kTemplateWord : codes_).Add(sequence_).AddAbsFlag(Unique);
    record += w.Text();
    return record;
}

void clsMasterBasket::ReadData(const QString& rest) {
    FieldReader reader(rest);
    const RecordHead head = ReadRecordHead(reader);
    SetKey(head.key);
    typeText_ = head.type;
    SetText(head.text);
    SetDescription(head.description);
    // The codes are read before the sequence because SetSequence builds the caption from both. A
    // field missing at the end of the record leaves its member as it was.
    if (const auto codes = reader.Next()) ReadCodesField(*codes);
    if (const auto sequence = reader.Next()) SetSequence(*sequence);
    if (const auto unique = reader.Next()) Unique = FieldFlag(*unique);
}

void clsMasterBasket::ReadCodesField(const QString& codes) {
    if (codes == kTemplateWord) {
        Template = true;
        codes_ = Translate(kTemplateWord);
    } else {
        codes_ = codes; // taken as read, without the range check
    }
}

// Returns nullptr when the target is of another class. The codes are copied without a range check.
// Pseudo data is not copied, so CalculatePseudos has to run on the target before its Loading and
// Unloading reflect the sequence.
ModelObject* clsMasterBasket::CopyObject(ModelObject* target) {
    auto* t = dynamic_cast<clsMasterBasket*>(target);
    if (!t) return nullptr;
    t->typeText_ = typeText_;
    t->SetDescription(Description());
    t->sequence_ = sequence_;
    t->codes_ = codes_;
    t->SetCaption();
    return t;
}

// -- services of the installation ------------------------------------------------------------

clsMasterBasket* GetMasterBasketByCode(int code) {
    for (clsMasterBasket* mb : MasterBasketsBelowRoot(true))
        if (CodesRangeByEnds(mb->Codes()).Contains(code)) return mb;
    return nullptr;
}

std::vector<clsMasterBasket*> GetAllMasterBaskets() {
    return gInstallation ? gInstallation->GetAllMasterBaskets() : std::vector<clsMasterBasket*>{};
}

std::vector<clsMasterBasket*> MasterBasketsThatRun() {
    std::vector<clsMasterBasket*> running = GetAllMasterBaskets();
    // Filters a local list, not the tree. A basket whose notation was never checked has an empty
    // NotationFault and therefore stays in.
    std::erase_if(running, [](const clsMasterBasket* mb) { return !mb->NotationFault.isEmpty(); });
    return running;
}

clsMasterBasket* GetDefaultMasterBasket() {
    return gInstallation ? gInstallation->GetDefaultMasterBasket() : nullptr;
}

void RenumberAllSequencs() {
    int n = 0;
    for (clsMasterBasket* mb : GetAllMasterBaskets())
        mb->SeqIndex = ++n;
    MarkLoadingUnloading();
}

QString GetDefinedCodesString(QList<int>* codes) {
    QList<int> all;
    // The template is left out, since its codes text is a word and not a range that occupies
    // codes.
    for (clsMasterBasket* mb : MasterBasketsBelowRoot(false))
        all += mb->GetCodesCollection();
    const QString text = DefinedCodesText(all);
    // The numbers are read back from the finished text, so list and text agree in content and
    // order: "01, 02, 07" gives 1, 2, 7. An empty text gives an empty list.
    if (codes) {
        codes->clear();
        for (const QString& two : text.split(QStringLiteral(", "), Qt::SkipEmptyParts))
            *codes << two.toInt();
    }
    return text;
}

clsMasterBasket* AddMasterBasket(bool doNotAsk) {
    ModelObject* root = RootObject();
    // The new node is placed relative to the first child of the root, so at least one child must
    // exist.
    if (!root || root->ChildCount() == 0) return nullptr;
    auto mb = std::make_unique<clsMasterBasket>();
    // The constructor has already chosen the first free code. 64 is refused as well, so this
    // function does not hand it out; it can still be entered by hand.
    const int code = CodeNumber(mb->Codes());
    if (code >= 64) {
        const QString title = Translate(QStringLiteral("Could not create new Master Basket"));
        MsgBox(Translate(QStringLiteral("No more codes available!")) + kCrLf + title, MsgButtons::OK,
               MsgIcon::Exclamation, title);
        mb.reset();
        RenumberAllSequencs();
        return nullptr;
    }
    // Taken before the insertion, otherwise the new basket could appear in the list and be asked
    // for its own, still empty, sequence.
    const auto before = GetAllMasterBaskets();
    // Ownership moves into the tree; the returned pointer only refers to the node.
    clsMasterBasket* added = AddObjectNode(root->FirstChild(), tvwFirst, std::move(mb));
    if (!added) {
        RenumberAllSequencs();
        return nullptr;
    }
    added->SetSequence(before.empty() ? gASSP : before.back()->Sequence());
    // Works on the sequence just stored, and runs before the window opens so that the window finds
    // the pseudo data ready.
    added->CalculatePseudos();
    if (!doNotAsk && gMasterBasketHooks().showSequenceWindow) gMasterBasketHooks().showSequenceWindow(added);
    RenumberAllSequencs();
    return added;
}

QStringList GetAllPseudos() {
    QStringList out;
    for (clsMasterBasket* mb : GetAllMasterBaskets())
        for (const auto& p : mb->Pseudos)
            if (!out.contains(p.group)) out << p.group;
    return out;
}

QString GetLineSequence(int code) {
    QString result;
    // The loop does not stop at a match, so a later basket overrides an earlier one. No match
    // gives an empty text.
    for (clsMasterBasket* mb : MasterBasketsBelowRoot(false))
        if (CodesRangeOf(mb->Codes()).Contains(code)) result = mb->Sequence();
    return result;
}

bool CheckCodeRanges(QString& codes, const clsMasterBasket* masterBasket) {
    // Spaces are removed from the caller's text even if it is refused afterwards; the two-digit
    // form is written only on success.
    codes.remove(QLatin1Char(' '));
    const QString title = Translate(QStringLiteral("Basket codes range from 1 to 64"));
    if (masterBasket && masterBasket->Template) return true;
    const QString allowed = Translate(QStringLiteral("Allowed codes: FF from 01 to 64, TT from FF to 64"));
    const qsizetype dash = codes.indexOf(QLatin1Char('-'));
    if (dash < 0) {
        if (!gLoadingInstallation)
            MsgBox(Translate(QStringLiteral("Correct syntax for codes is FF-TT")) +
                       QStringLiteral(":012345-5678....") + kCrLf +
                       Translate(QStringLiteral("FF-TT represents the range of basket codes covered.")) +
                       kCrLf + allowed,
                   MsgButtons::OK, MsgIcon::Exclamation, title);
        return false;
    }
    const int ff = CodeNumber(codes.left(dash));
    int tt = CodeNumber(codes.mid(dash + 1));
    // A reversed range shrinks to its first code: "07-03" becomes "07-07".
    if (tt < ff) tt = ff;
    if (ff <= 0 || ff >= 65 || tt <= 0 || tt >= 65) {
        MsgBox(allowed, MsgButtons::OK, MsgIcon::Exclamation, title);
        return false;
    }
    const QString normal =
        QStringLiteral("%1-%2").arg(ff, 2, 10, QLatin1Char('0')).arg(tt, 2, 10, QLatin1Char('0'));
    for (clsMasterBasket* other : GetAllMasterBaskets()) {
        if (other == masterBasket) continue;
        const CodeRange r = CodesRangeOf(other->Codes());
        // Runs over the overlap of the two ranges. For 05-10 against a typed 08-12 it starts at 8
        // and reports that code; for ranges that do not meet, the start lies above the end and
        // nothing happens.
        for (int c = std::max(r.from, ff); c <= std::min(r.to, tt); ++c) {
            MsgBox(QString::number(c) + QStringLiteral(" = ") +
                       Translate(QStringLiteral("Basket code already reserved by Master Basket")) +
                       QLatin1Char(' ') + other->Codes() + QStringLiteral(": ") + other->Sequence(),
                   MsgButtons::OK, MsgIcon::Exclamation,
                   Translate(QStringLiteral("Changing codes from")) + QLatin1Char(' ') +
                       (masterBasket ? masterBasket->Codes() : QString()) + QLatin1Char(' ') +
                       Translate(QStringLiteral("to")) + QLatin1Char(' ') + normal);
            return false;
        }
    }
    codes = normal;
    return true;
}

void CheckCode64Reserved() {
    // A text search is enough because the codes are listed with two digits and separated by
    // commas, so "64" cannot arise from two neighbouring codes.
    if (!GetDefinedCodesString().contains(QStringLiteral("64"))) return;
    ModelObject* root = RootObject();
    if (!root) return;
    bool reader = false;
    // Walk visits the tree below as well, so a reader nested inside another object counts. The
    // flag keeps its value once set.
    root->Walk(
        [&](ModelObject* o) { reader = reader || o->ClassName() == QLatin1String("Bar Code Reader"); });
    if (reader)
        MsgBox(Translate(QStringLiteral("Code 64 is reserved for machines with barcode reader!")),
               MsgButtons::OK, MsgIcon::Information, Translate(QStringLiteral("Warning")));
}

} // namespace orbel
