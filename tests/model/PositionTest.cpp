/*
 * Checks the positions of a line through whole operations: writing and reading records, spreading
 * a new default to the codes, making default children for a type, naming accessories and counting
 * passages. The record tests share one path: the text is taken from the tree, the line's children
 * are removed, the text is read again, and Position() fetches the new object, since pointers to
 * the old one are no longer valid. Questions to the user end up at product.prompter, where a test
 * can also lay an answer ready. gLoadingInstallation, gASSP and gLinePositions are global state
 * that the code under test shares with the tests.
 */
#include "EquipmentFixture.h"

#include "model/objects/ModelQueries.h"
#include "model/objects/clsAccessory.h"
#include "model/objects/clsLiquid.h"
#include "model/objects/clsPosition.h"

#include <QFileInfo>

using namespace orbel;
using namespace orbel::test;

namespace {

class PositionTest : public EquipmentTest {
protected:
    // Searches the tree on each call, so it still answers correctly after a reading has replaced
    // the objects. The index counts through all depths below the line and must not be negative;
    // one past the end gives nullptr.
    clsPosition* Position(int index = 0) {
        auto ps = ObjectsOfClass<clsPosition>(clsPosition::kClassName, line, true);
        return index < static_cast<int>(ps.size()) ? ps[static_cast<std::size_t>(index)] : nullptr;
    }
    void AddPositions(const QStringList& types) {
        for (const QString& t : types)
            Add(line, QStringLiteral("Position"), t);
    }
};

} // namespace

TEST_F(PositionTest, RecordOfThirtyCodesWithLargeValuesReadsBackEveryField) {
    AddCodes(QStringLiteral("01-30"));
    auto* p = Add<clsPosition>(line, QStringLiteral("Position"), QStringLiteral("Oven"));
    gLoadingInstallation = kTrue; // values only, no questions
    p->SetText(QStringLiteral("O7"));
    p->SetDescription(QStringLiteral("first line\r\nsecond line"));
    p->SetMinProcess(1200);
    p->SetMaxProcess(5000);
    p->SetRespectMax(7200);
    p->SetMinTime(1500);
    gLoadingInstallation = kFalse;
    // With OvenTrimmer at 2, these 12 baskets are read back as 10, because the record holds the
    // capacity without the extra places of a run.
    p->SetMaxBaskets(12);
    p->OvenTrimmer = 2;
    p->SetFixed(true);
    p->SetVisible(false);
    p->RegisterVisit = false;
    p->Renamed = true;
    p->LatestBasketStack = QStringLiteral("01,05");
    p->Control()->label = {1000, 2000, 700, 1100};
    p->Control()->BackColor = 12345;
    for (int code = 1; code <= 30; ++code) {
        // Each code and each field gets a value of its own, 1001, 20001, 30001 and 4001 for code
        // 1, so a value read into the wrong code or the wrong field shows up.
        p->SetCodeMin(code, 1000 + code);
        p->SetCodeMax(code, 20000 + code);
        p->SetCodeRespectMax(code, 30000 + code);
        p->SetCodeMinTime(code, 4000 + code);
    }
    // Taken only to measure its length; the writing and reading under test happen in RoundTrip.
    const QString record = p->MakeData();
    // The part from the register-visits field on is far beyond 500 characters: a length rule
    // would take it for an old record of 64 codes.
    // Key, type, text, description, 11 control fields and 8 fields stand before it.
    ASSERT_GT(QStringList(RestOf(record).split(kEsc).mid(4 + 11 + 8)).join(kEsc).size(), 500);

    p = nullptr; // the round trip removes it; only the position read back is looked at
    // Keeps the text as first written, to be compared at the end with what the newly read position
    // writes.
    const QString written = RoundTrip(line);
    // The position read back is a new object: its values come from the file alone.
    clsPosition* q = Position();
    ASSERT_TRUE(q);
    EXPECT_EQ(q->Typ(), QStringLiteral("Oven"));
    EXPECT_EQ(q->Text(), QStringLiteral("O7"));
    EXPECT_EQ(q->Description(), QStringLiteral("first line\r\nsecond line"));
    EXPECT_EQ(q->MinProcess(), 1200);
    EXPECT_EQ(q->MaxProcess(), 5000);
    EXPECT_EQ(q->RespectMax(), 7200);
    EXPECT_EQ(q->MinTime(), 1500);
    EXPECT_EQ(q->MaxBaskets(), 10) << "the file keeps the capacity without the run's extra places";
    EXPECT_TRUE(q->Fixed());
    EXPECT_FALSE(q->Visible());
    EXPECT_FALSE(q->RegisterVisit);
    EXPECT_TRUE(q->Renamed);
    EXPECT_EQ(q->LatestBasketStack, QStringLiteral("01,05"));
    EXPECT_EQ(q->Control()->label, (TwipsRect{1000, 2000, 700, 1100}));
    EXPECT_EQ(q->Control()->BackColor, 12345);
    for (int code = 1; code <= 30; ++code) {
        EXPECT_EQ(q->CodeMin(code), 1000 + code) << code;
        EXPECT_EQ(q->CodeMax(code), 20000 + code) << code;
        EXPECT_EQ(q->CodeRespectMax(code), 30000 + code) << code;
        EXPECT_EQ(q->CodeMinTime(code), 4000 + code) << code;
    }
    EXPECT_EQ(Readable(RecordsBelow(line)), Readable(written)) << "written again, the record is the same";
}

TEST_F(PositionTest, OldRecordOfAllSixtyFourCodesStillReadsByCode) {
    auto* all = AddCodes(QStringLiteral("01-64"));
    auto* p = Add<clsPosition>(line, QStringLiteral("Position"), QStringLiteral("Tank"));
    for (int code = 1; code <= 64; ++code)
        p->SetCodeMax(code, 100 + code);
    // Taken while all 64 codes are defined, so the text holds 64 values; the definition is
    // narrowed only after this.
    const QString text = RecordsBelow(line);
    // Each Remove() makes the next child the first one, so the loop runs until the line is empty.
    // The codes object is not below the line and can still be changed afterwards.
    while (ModelObject* child = line->FirstChild())
        child->Remove();
    all->SetCodes(QStringLiteral("05-07")); // fewer codes defined now than the record holds
    ReadRecords(text);
    clsPosition* q = Position();
    ASSERT_TRUE(q);
    EXPECT_EQ(q->CodeMax(1), 101);
    // Codes 1, 50 and 64 all lie outside 05-07, so values must be stored by code number and not by
    // place among the defined codes: code 50 gives 100 + 50 = 150.
    EXPECT_EQ(q->CodeMax(50), 150);
    EXPECT_EQ(q->CodeMax(64), 164);
}

TEST_F(PositionTest, ShortRecordKeepsDefaultsAndPerCodeValuesFollowTheDefaultsRead) {
    AddCodes(QStringLiteral("01-02"));
    auto* p = Add<clsPosition>(line, QStringLiteral("Position"), QStringLiteral("Tank"));
    // Cut after the maximum residence to respect (field 7).
    QString record = p->MakeData();
    const QString rest = RestOf(record);
    const QStringList fields = rest.split(kEsc);
    // key, type, text, description, 11 control fields, then image .. respect max (7 fields).
    const QString cut = QStringList(fields.mid(0, 4 + 11 + 7)).join(kEsc) + kEsc;
    // RestOf gives the tail of the record, so the difference in length is the head. It is put back
    // unchanged in front of the shortened fields.
    const QString head = record.left(record.size() - rest.size());
    while (ModelObject* child = line->FirstChild())
        child->Remove();
    ReadRecords(head + cut);
    clsPosition* q = Position();
    ASSERT_TRUE(q);
    EXPECT_EQ(q->MinTime(), 0) << "a missing minimum residence to respect becomes 0";
    // This field comes after the cut, so true is the default of a position and not a value that
    // was read.
    EXPECT_TRUE(q->RegisterVisit);
    // The record ends before any values per code, so the codes take the maximum and minimum of the
    // position itself.
    EXPECT_EQ(q->CodeMax(1), q->MaxProcess());
    EXPECT_EQ(q->CodeMin(2), q->MinProcess());
}

TEST_F(PositionTest, PictureNameFromAFileIsOnlyLookedUpInTheImagesFolder) {
    MakePicture(QStringLiteral("tank.png"));
    // A file of the same name elsewhere must neither be opened nor copied.
    QTemporaryDir elsewhere;
    QImage(4, 4, QImage::Format_RGB32).save(elsewhere.path() + QStringLiteral("/tank.png"));
    // Unlike tank.png, this picture exists only outside the images folder; the two readings below
    // differ in just that.
    QImage(4, 4, QImage::Format_RGB32).save(elsewhere.path() + QStringLiteral("/other.png"));
    auto* p = Add<clsPosition>(line, QStringLiteral("Position"), QStringLiteral("Tank"));
    p->SetImage(QStringLiteral("tank.png"));
    QString text = RecordsBelow(line);
    // Puts a full path where the record had a bare name. The reading drops the folder and finds
    // tank.png among the installation's own images, so the name survives.
    text.replace(QStringLiteral("tank.png"), elsewhere.path() + QStringLiteral("/tank.png"));
    while (ModelObject* child = line->FirstChild())
        child->Remove();
    ReadRecords(text);
    EXPECT_EQ(Position()->Image(), QStringLiteral("tank.png"));
    EXPECT_EQ(Position()->Control()->Picture, QStringLiteral("tank.png"));

    // The same record now names a picture that the images folder lacks. The path leads to a file,
    // but the reading does not follow it and leaves the name empty.
    text.replace(elsewhere.path() + QStringLiteral("/tank.png"),
                 elsewhere.path() + QStringLiteral("/other.png"));
    while (ModelObject* child = line->FirstChild())
        child->Remove();
    ReadRecords(text);
    EXPECT_EQ(Position()->Image(), QString()) << "a picture outside the images folder is not taken";
    EXPECT_FALSE(QFileInfo::exists(product.InstallFolder() + QStringLiteral("/Images/other.png")));
    EXPECT_TRUE(product.prompter.shown.empty()) << "reading tells nothing about pictures";
}

TEST_F(PositionTest, NewDefaultCarriesOverToTheDefinedCodesAskingWhenTheyDiffer) {
    AddCodes(QStringLiteral("01-03"));
    auto* p = Add<clsPosition>(line, QStringLiteral("Position"), QStringLiteral("Tank"));
    // The codes all hold 180, so there is no individual value to lose, and the new default of 240
    // is carried over without asking.
    for (int code = 1; code <= 3; ++code)
        p->SetCodeMinTime(code, 180);
    p->SetMinTime(240);
    EXPECT_EQ(p->CodeMinTime(2), 240) << "equal values follow without a question";
    EXPECT_TRUE(product.prompter.shown.empty());

    p->SetCodeMinTime(2, 200);
    // The answer must be ready before SetMinTime raises the question. No protects only the codes,
    // which stay at 240 and 200; the default still becomes 300.
    product.prompter.AnswerMessage(MsgResult::No);
    p->SetMinTime(300);
    ASSERT_EQ(product.prompter.shown.size(), 1u);
    EXPECT_TRUE(product.prompter.Saw(QStringLiteral("Replace individual values as well?")));
    EXPECT_EQ(p->MinTime(), 300);
    EXPECT_EQ(p->CodeMinTime(1), 240);
    EXPECT_EQ(p->CodeMinTime(2), 200);

    p->SetRespectMax(600);
    p->SetMinTime(900); // above the maximum to respect: only the default changes
    EXPECT_EQ(p->CodeMinTime(1), 240);
    EXPECT_EQ(p->MinTime(), 900);
}

TEST_F(PositionTest, TypeOfAPositionInTheTreeMakesItsDefaultChildren) {
    // Adding a position with a type already sets it up: text and liquid are there without a call
    // of SetTyp.
    auto* p = Add<clsPosition>(line, QStringLiteral("Position"), QStringLiteral("Tank"));
    EXPECT_EQ(p->Text(), QStringLiteral("Tank"));
    ASSERT_TRUE(FindNodeOfClass(p, QStringLiteral("Liquid")));
    EXPECT_EQ(p->Denomination(), QStringLiteral("R")) << "a tank of city water";
    // A change of type replaces what the old type brought along: the liquid goes, and the letter
    // turns from R to O.
    p->SetTyp(QStringLiteral("Oven"));
    EXPECT_EQ(p->MaxBaskets(), 10);
    EXPECT_FALSE(FindNodeOfClass(p, QStringLiteral("Liquid")));
    EXPECT_EQ(p->Denomination(), QStringLiteral("O"));
    p->SetTyp(QString());
    EXPECT_EQ(p->Typ(), QStringLiteral("Oven")) << "an empty type changes nothing";
}

TEST_F(PositionTest, NamesLettersAndIndividualValues) {
    AddCodes(QStringLiteral("01-02"));
    auto* p = Add<clsPosition>(line, QStringLiteral("Position"), QStringLiteral("Tank"));
    p->SetText(QStringLiteral("T5"));
    Add(p, QStringLiteral("Accessory"), QStringLiteral("Pump"));
    // Numbers appear only when the position has several accessories of the type: one pump becomes
    // "Pump, T5", two become "Pump 1, T5" and "Pump 2, T5". The pump named earlier is therefore
    // renamed by the second call.
    p->RenameAccessories(QStringLiteral("Pump"));
    auto pumps = GetObjectsOfClass(QStringLiteral("Accessory"), p, true, QStringLiteral("Pump"));
    ASSERT_EQ(pumps.size(), 1u);
    EXPECT_EQ(pumps[0]->Text(), QStringLiteral("Pump, T5"));
    Add(p, QStringLiteral("Accessory"), QStringLiteral("Pump"));
    p->RenameAccessories(QStringLiteral("Pump"));
    // The list is a snapshot, so it has to be fetched again to include the pump just added.
    pumps = GetObjectsOfClass(QStringLiteral("Accessory"), p, true, QStringLiteral("Pump"));
    ASSERT_EQ(pumps.size(), 2u);
    EXPECT_EQ(pumps[0]->Text(), QStringLiteral("Pump 1, T5"));
    EXPECT_EQ(pumps[1]->Text(), QStringLiteral("Pump 2, T5"));

    QString liquid = QStringLiteral("Mystery");
    // The letter is worked out for the liquid passed in, not for the tank's own city water, which
    // would give R. A name that the table lacks falls back to T.
    EXPECT_EQ(p->Denomination(nullptr, &liquid), QStringLiteral("T")) << "a liquid not in the table";
    // The help explains just the letters it is given: C and R occur in CTR, O does not.
    const QString help = p->DenominationHelp(QStringLiteral("CTR"));
    EXPECT_TRUE(help.contains(QStringLiteral("C = Loading")));
    EXPECT_TRUE(help.contains(QStringLiteral("R = City Water")));
    EXPECT_FALSE(help.contains(QStringLiteral("O = Oven")));

    EXPECT_FALSE(p->IndividualTimes());
    // One code that departs from the position's own maximum is enough to make the times
    // individual.
    p->SetCodeMax(2, p->MaxProcess() + 60);
    EXPECT_TRUE(p->IndividualTimes());
    p->SetTyp(QStringLiteral("Loading"));
    EXPECT_FALSE(p->IndividualTimes()) << "never for a loading position";
}

TEST_F(PositionTest, RemovingAPositionOrdersTheLineAgain) {
    AddPositions({QStringLiteral("Loading"), QStringLiteral("Tank"), QStringLiteral("Unloading")});
    ASSERT_EQ(gASSP.size(), 3);
    // Takes out the tank in the middle. The test does not order the line itself, so the removal
    // alone has to bring both the ID string and the position list down to two.
    Position(1)->Remove();
    EXPECT_EQ(gASSP.size(), 2);
    EXPECT_EQ(gLinePositions.Count(), 2);
}

TEST_F(PositionTest, PassagesAreCountedOnceAtEveryAccessoryConcerned) {
    // The three accessories form a chain, a above b above c, so a count started at a shows whether
    // it is handed all the way down.
    auto* p = Add<clsPosition>(line, QStringLiteral("Position"), QStringLiteral("Other"));
    auto* a = Add<clsAccessory>(p, QStringLiteral("Accessory"), QStringLiteral("Pump"));
    auto* b = Add<clsAccessory>(a, QStringLiteral("Accessory"), QStringLiteral("Lamp"));
    auto* c = Add<clsAccessory>(b, QStringLiteral("Accessory"), QStringLiteral("Pump"));
    a->AddToBasketsCount();
    EXPECT_EQ(a->BasketsCount(), 1);
    EXPECT_EQ(b->BasketsCount(), 1);
    EXPECT_EQ(c->BasketsCount(), 1);

    // At the line: its own accessories and those of its user objects; not inside a position.
    auto* onLine = Add<clsAccessory>(line, QStringLiteral("Accessory"), QStringLiteral("Lamp"));
    auto* user = Add(line, QStringLiteral("User Object"));
    auto* ofUser = Add<clsAccessory>(user, QStringLiteral("Accessory"), QStringLiteral("Pump"));
    clsPosition::AddPassageToAccessories(line, false);
    EXPECT_EQ(onLine->BasketsCount(), 1);
    EXPECT_EQ(ofUser->BasketsCount(), 1);
    EXPECT_EQ(a->BasketsCount(), 1) << "accessories of positions count at their position";
    auto* userInPosition = Add(p, QStringLiteral("User Object"));
    auto* deepAccessory =
        Add<clsAccessory>(userInPosition, QStringLiteral("Accessory"), QStringLiteral("Pump"));
    // This call leaves the accessory below the position's user object at 0; only the next one
    // reaches it.
    clsPosition::AddToBasketsCountInDescendantUserObjects(p);
    EXPECT_EQ(deepAccessory->BasketsCount(), 0);
    // For a position the second argument decides about its user objects. True takes deepAccessory
    // from 0 to 1 and the chain from 1 to 2; the later call with false takes the chain to 3 and
    // leaves deepAccessory at 1.
    clsPosition::AddPassageToAccessories(p, true);
    EXPECT_EQ(deepAccessory->BasketsCount(), 1);
    EXPECT_EQ(c->BasketsCount(), 2);

    // A put on the position: each of its accessories with the accessories below it, one
    // without children alone.
    auto* bare = Add<clsAccessory>(p, QStringLiteral("Accessory"), QStringLiteral("Spray"));
    clsPosition::AddPassageToAccessories(p, false);
    // These are running totals. The chain stood at 2 and gains exactly one, although b and c lie
    // below a and could be met more than once in a walk.
    const std::pair<clsAccessory*, int> counts[] = {{a, 3}, {b, 3}, {c, 3}, {bare, 1}, {deepAccessory, 1}};
    for (const auto& [accessory, count] : counts) {
        EXPECT_EQ(accessory->BasketsCount(), count) << qPrintable(accessory->Typ());
    }

    // The position's tree edited between two puts: the next put counts as the tree is now.
    auto* later = Add<clsAccessory>(p, QStringLiteral("Accessory"), QStringLiteral("Pump"));
    // At the put before, bare had no children and was counted alone. With a child it now has to
    // pass the count on.
    auto* belowBare = Add<clsAccessory>(bare, QStringLiteral("Accessory"), QStringLiteral("Lamp"));
    // The pointer must not be used after this, so c is left out of the table below.
    c->Remove();
    clsPosition::AddPassageToAccessories(p, false);
    // Accessories present at the earlier puts go on from their totals, a and b from 3 to 4 and
    // bare from 1 to 2, while the two added since start at 1.
    const std::pair<clsAccessory*, int> edited[] = {{a, 4}, {b, 4}, {bare, 2}, {belowBare, 1}, {later, 1}};
    for (const auto& [accessory, count] : edited) {
        EXPECT_EQ(accessory->BasketsCount(), count) << qPrintable(accessory->Typ());
    }
}
