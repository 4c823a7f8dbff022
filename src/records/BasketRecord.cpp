#include "records/BasketRecord.h"

#include "emulator/RobotMotion.h"
#include "generator/SequenceAnalysis.h"
#include "model/objects/BasketsDatabase.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/SimulationLink.h"
#include "model/objects/clsAccessory.h"
#include "model/objects/clsCleaningLine.h"
#include "model/objects/clsInstrument.h"
#include "model/objects/clsPosition.h"
#include "model/objects/clsRobot.h"
#include "platform/Database.h"
#include "platform/LineBreak.h"
#include "platform/NumberText.h"
#include "platform/OleDate.h"
#include "platform/Prompter.h"
#include "platform/Scheduler.h"
#include "platform/SettingsStore.h"
#include "records/Alarms.h"
#include "records/BasketQuickReport.h"
#include "records/Baskets.h"
#include "records/LoggingDatabases.h"
#include "records/MasterDatabase.h"
#include "records/ProjectDatabase.h"
#include "shell/DateTimeText.h"
#include "shell/ProjectSettings.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <cmath>
#include <memory>
#include <optional>

namespace orbel {

namespace {

// Baskets that left the line but whose record could not be written yet.
ObjectRefList<clsBasket>& Unsaved() {
    static ObjectRefList<clsBasket> list;
    return list;
}
// What the user was last told of a refusing database: that it refuses, and which of its files
// (a change of them, such as the file writable again but its WAL index not, is told anew).
bool gFailureShown = false;
QStringList gRefusingToldOf;
// Held baskets written since the database refused them, told once every one is in.
int gHeldWritten = 0;
// A record being written: its message box runs the event loop, where the held baskets' own
// try must not write the same basket under it.
int gWriting = 0;

// While baskets are held they are tried again every few seconds, not only when the next
// basket leaves the line: the database takes them soon after its permission returns. One try
// is armed at a time; the token it holds expires with it, also when the scheduler it was
// armed on ends before it fires.
constexpr int kHeldRetryMs = 10000;
std::weak_ptr<const bool>& HeldRetryArmed() {
    static std::weak_ptr<const bool> armed;
    return armed;
}
void RetryHeldBasketsLater() {
    if (!HeldRetryArmed().expired()) return;
    auto armed = std::make_shared<const bool>(true);
    HeldRetryArmed() = armed;
    gScheduler().Arm(kHeldRetryMs, false, [armed] {
        (void)armed; // held until the try fires or its scheduler ends
        HeldRetryArmed().reset();
        if (Unsaved().Objects().empty() || (!gBasketsDatabase() && AwaitedBasketsDatabase().isEmpty()))
            return;
        if (gWriting == 0) RetryUnsavedBaskets();
        if (!Unsaved().Objects().empty()) RetryHeldBasketsLater();
    });
}

double Factor() {
    return gSimFactor > 0 ? gSimFactor : 1.0;
}

QVariant DateValue(const QDateTime& d) {
    return d.isValid() ? QVariant(ToOleDate(d)) : QVariant();
}

void CloseLastVisit(clsBasket& basket) {
    clsVisit* v = basket.Visits().Last();
    if (!v || v->Exited() != 0) return;
    const double entry = v->Entered();
    v->SetExited(entry + std::abs(TickSeconds() - entry) / Factor());
}

QString RecordName(clsBasket& basket) {
    if (!basket.Caption().isEmpty()) return basket.Caption();
    return QString::number(basket.Index()) + kCrLf + QStringLiteral("P ") +
           QStringLiteral("%1").arg(basket.Code(), 2, 10, QLatin1Char('0'));
}

// A basket that never left the line normally is written unfinished, once: its last visit
// closed, an alarm that says where it stood, a remark.
double UnfinishedTimeInLine(clsBasket& basket) {
    bool marked = false;
    for (clsAlarm* a : basket.Alarms.Objects())
        marked = marked || a->Typ == 11;
    if (!marked) {
        CloseLastVisit(basket);
        QString where;
        ModelObject* holder = basket.Position();
        if (!holder) holder = basket.Robot();
        if (holder && !holder->OwnName().isEmpty())
            where = ' ' + Translate(QStringLiteral("in")) + ' ' + holder->OwnName();
        const QString description = Translate(QStringLiteral("Unfinished basket")) + QStringLiteral(" N° ") +
                                    QString::number(basket.Index()) + ' ' + where;
        if (clsAlarm* a = RaiseAlarm(&basket, 11, description, &basket))
            if (!basket.Alarms.Contains(a)) basket.Alarms.Add(a);
        basket.SetRemark(true);
    }
    if (!basket.Entered.isValid()) return 0;
    return SecondsToDays(std::round(basket.TickTimeInLine()));
}

void WriteVisits(Database& db, clsBasket& basket) {
    const QDateTime now = CurrentDateTime();
    const double tick = TickSeconds();
    clsVisits& visits = basket.Visits();
    for (int n = 1; n <= visits.Count(); ++n) {
        clsVisit* v = visits.Item(n);
        clsPosition* post = v->Post();
        const double entered = ToOleDate(now) - SecondsToDays(std::abs(tick - v->Entered()) / Factor());
        const double residence = v->Residence();
        db.Exec(
            QStringLiteral("INSERT INTO \"Visits\" (\"BasketsID\", \"Counter\", \"Name\", \"Description\", "
                           "\"Entered\", \"Residence\", \"Post\", \"PostIndex\", \"ExtLiftPrg\") "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {basket.id, n, post ? post->OwnName() : QString(), v->Messages, entered, SecondsToDays(residence),
             post ? static_cast<qint16>(post->LineIndex) : 0,
             post ? static_cast<qint64>(post->KeyNumber()) : static_cast<qint64>(0),
             v->ExternalLiftoutProgram.isEmpty() ? QVariant(QString())
                                                 : QVariant(v->ExternalLiftoutProgram)});
        for (const clsVisit::ValueStats& s : v->Variables()) {
            clsInstrument* instrument = s.instrument.get();
            if (!instrument || instrument->Key().isEmpty()) continue;
            const std::optional<double> average = s.Average();
            db.Exec(QStringLiteral("INSERT INTO \"Visit Values\" (\"BasketID\", \"VisitID\", \"Manual\", "
                                   "\"InstrumentID\", \"Average\", \"Min\", \"Max\", \"Values\") "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                    {basket.id, n, instrument->Manual ? -1 : 0, static_cast<qint64>(instrument->KeyNumber()),
                     average ? QVariant(std::round(*average * 10) / 10) : QVariant(),
                     s.min ? QVariant(*s.min) : QVariant(), s.max ? QVariant(*s.max) : QVariant(),
                     QStringLiteral(" ")});
        }
        for (const clsVisit::Exposure& e : v->Exposures()) {
            clsAccessory* accessory = e.accessory.get();
            if (!accessory || accessory->Key().isEmpty()) continue;
            double total = 0;
            QString items;
            for (double item : e.items) {
                // A start mark left open, or a time longer than the stay, is no exposure of it.
                if (item <= 2 * residence) total += item;
                items += NumberText(item) + QChar(27);
            }
            db.Exec(QStringLiteral(
                        "INSERT INTO \"Visit Exposures\" (\"BasketsID\", \"VisitID\", \"AccessoryID\", "
                        "\"Total\", \"Values\") VALUES (?, ?, ?, ?, ?)"),
                    {basket.id, n, static_cast<qint64>(accessory->KeyNumber()),
                     SecondsToDays(std::round(total)), items.isEmpty() ? QVariant() : QVariant(items)});
        }
    }
}

void RemoveFromLine(clsBasket& basket) {
    Unsaved().RemoveAll(&basket);
    gBaskets().RemoveItem(&basket);
}

} // namespace

namespace {
// Written and out of the line; one whose record failed leaves its holder and waits.
void SaveAndRemoveOne(clsBasket& basket) {
    if (SaveBasket(basket) != BasketSaved::Failed) {
        RemoveFromLine(basket);
        return;
    }
    if (clsPosition* p = basket.Position()) p->RemoveBasket(&basket);
    if (clsRobot* r = basket.Robot()) r->Baskets.RemoveAll(&basket);
    if (gCleaningLine) gCleaningLine->Baskets.RemoveAll(&basket);
    basket.SetPosition(nullptr);
    basket.SetRobot(nullptr);
}
} // namespace

namespace {
double RecordTimeInLine(clsBasket& basket) {
    double timeInLine = basket.TimeInLine;
    if (timeInLine == 0 && !basket.Unloaded) timeInLine = UnfinishedTimeInLine(basket);
    return timeInLine > 10000 ? 0 : timeInLine;
}

// The record in one transaction: the row, its visits, its alarms and the links to them.
void WriteBasketRecord(Database& db, clsBasket& basket, double timeInLine) {
    db.RunInTransaction([&] {
        db.Exec(
            QStringLiteral("INSERT INTO \"Baskets\" (\"SessionID\", \"Name\", \"Description\", "
                           "\"Simulation\", \"Result\", \"Created\", \"Code\", \"BarCodes\", \"Barcode\", "
                           "\"Entered\", \"Exited\", \"SimFactor\", \"Difference\", \"TimeInLine\", "
                           "\"Remark\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {gSessionID, RecordName(basket), basket.Description,
             (gLoggerRunning ? basket.Simulation() : gSimulation != 0) ? -1 : 0, basket.Result,
             DateValue(basket.Created), basket.Code(), basket.CodesInBasket, basket.Barcode,
             DateValue(basket.Entered), SecondsToDays(basket.Exited), Factor(),
             SecondsToDays(basket.Difference), timeInLine, basket.Remark() ? -1 : 0});
        basket.id = static_cast<std::int32_t>(db.LastInsertId());
        WriteVisits(db, basket);
        for (clsAlarm* a : basket.Alarms.Objects()) {
            if (a->id == 0) WriteAlarmRow(db, *a);
            db.Exec(QStringLiteral("INSERT INTO \"BasketAlarms\" (\"BasketID\", \"AlarmID\") VALUES (?, ?)"),
                    {basket.id, a->id});
        }
    });
}

// A connection opened while the file could not be written stays read-only when the
// permission returns (SQLite keeps what it mapped, and the WAL index it made then stays
// read-only): opened anew, with the index mended, it may write. True when the write is worth
// trying again.
bool ReopenedForWriting(Database& db, const OrbelError& failure) {
    const auto* e = dynamic_cast<const DatabaseError*>(&failure);
    if (!e || e->Kind() != DbErrorKind::ReadOnly) return false;
    try {
        db.Reopen();
    } catch (const OrbelError&) {
        return false;
    }
    return db.Writable();
}

// What refuses: the files this user may not write, and the folder in which the database's log
// must be made when this user may not make files there.
QString RefusingText(const QStringList& files, const QString& folder) {
    QString text;
    if (!files.isEmpty())
        text += kCrLf + kCrLf + Translate(QStringLiteral("These files may not be written:")) + kCrLf +
                files.join(kCrLf);
    if (!folder.isEmpty()) text += kCrLf + kCrLf + FolderRefusesText(folder);
    return text;
}

QString RefusingText(const Database& db) {
    const WalObstacle obstacle = Database::ObstacleOf(db.Path());
    if (!obstacle.file.isEmpty())
        return RefusingText(db.RefusingFiles(), {}) + kCrLf + kCrLf + WalObstacleText(obstacle);
    return RefusingText(db.RefusingFiles(), db.RefusingFolder());
}

// Said once while the database refuses, and again when what refuses changed; every basket is
// kept and tried again.
void SayRefused(const Database& db, const OrbelError& e) {
    QStringList refusing = db.RefusingFiles();
    const QString folder = db.RefusingFolder();
    const QString text = RefusingText(db);
    if (!folder.isEmpty()) refusing << folder;
    if (const WalObstacle obstacle = Database::ObstacleOf(db.Path()); !obstacle.file.isEmpty())
        refusing << obstacle.file;
    if (gFailureShown && (refusing.isEmpty() || refusing == gRefusingToldOf)) return;
    MsgBox(Translate(QStringLiteral("The basket could not be written to the database.")) + kCrLf +
               Translate(QStringLiteral("It is kept and written at the next occasion.")) + kCrLf + kCrLf +
               QString::fromUtf8(e.what()) + text,
           MsgButtons::OK, MsgIcon::Exclamation);
    gFailureShown = true;
    gRefusingToldOf = refusing;
}

void SayHeldWritten(const Database& db) {
    if (gHeldWritten == 0 || !Unsaved().Objects().empty()) return;
    const int written = gHeldWritten;
    gHeldWritten = 0;
    MsgBox(Translate(QStringLiteral("The database takes records again.")) + kCrLf +
               Translate(QStringLiteral("Held baskets written to the database:")) + ' ' +
               QString::number(written),
           MsgButtons::OK, MsgIcon::Information, db.Path());
}
} // namespace

QString FolderRefusesText(const QString& folder) {
    return Translate(QStringLiteral("This user may not create files in the database's folder:")) + kCrLf +
           folder + kCrLf +
           Translate(QStringLiteral("The database keeps its log and index beside it there.")) + kCrLf +
           Translate(QStringLiteral(
               "Let this user write in the folder, or move the project to a folder the user may write."));
}

QString WalObstacleText(const WalObstacle& obstacle) {
    if (obstacle.file.isEmpty())
        return obstacle.folder.isEmpty() ? QString() : FolderRefusesText(obstacle.folder);
    QString what;
    switch (obstacle.kind) {
    case WalObstacle::Kind::Directory:
        what = Translate(QStringLiteral("A directory stands where the database keeps its log or index:"));
        break;
    case WalObstacle::Kind::Fifo:
        what = Translate(QStringLiteral("A FIFO stands where the database keeps its log or index:"));
        break;
    case WalObstacle::Kind::Link:
        what = Translate(QStringLiteral("A link stands where the database keeps its log or index:"));
        break;
    default:
        what =
            Translate(QStringLiteral("Something that is no file stands where the database keeps its log or "
                                     "index:"));
        break;
    }
    return what + kCrLf + obstacle.file + kCrLf +
           Translate(QStringLiteral("Remove it or move it away: the database is then written again."));
}

namespace {
// The project's database is there but cannot be opened yet: the basket is held as in a
// read-only spell, said once, and written when the database opens.
BasketSaved HoldForAwaitedDatabase(clsBasket& basket) {
    if (!Unsaved().Contains(&basket)) Unsaved().Add(&basket);
    RetryHeldBasketsLater();
    if (!gFailureShown)
        MsgBox(Translate(QStringLiteral("The basket could not be written to the database.")) + kCrLf +
                   Translate(QStringLiteral("It is kept and written at the next occasion.")) + kCrLf + kCrLf +
                   Translate(QStringLiteral("The database cannot be opened:")) + kCrLf +
                   AwaitedBasketsDatabase(),
               MsgButtons::OK, MsgIcon::Exclamation);
    gFailureShown = true;
    return BasketSaved::Failed;
}
} // namespace

BasketSaved SaveBasket(clsBasket& basket) {
    if (gSimulation && !gSaveSimulatedBaskets) return BasketSaved::NotWritten;
    if (basket.Code() == 0 && !gSaveBasketsOfCode0) return BasketSaved::NotWritten;
    Database* db = gBasketsDatabase();
    if (!db && !AwaitedBasketsDatabase().isEmpty() && gWriting == 0 && OpenAwaitedBasketsDatabase())
        db = gBasketsDatabase();
    if (!db)
        return AwaitedBasketsDatabase().isEmpty() ? BasketSaved::NotWritten : HoldForAwaitedDatabase(basket);

    ++gWriting;
    struct Done {
        ~Done() { --gWriting; }
    } done;
    const double timeInLine = RecordTimeInLine(basket);
    const std::int32_t basketId = basket.id;
    std::vector<std::pair<clsAlarm*, std::int32_t>> alarmIds;
    for (clsAlarm* a : basket.Alarms.Objects())
        alarmIds.emplace_back(a, a->id);
    for (bool again = true;; again = false) {
        try {
            // The whole record or nothing: a crash or a failed commit never leaves half a basket.
            WriteBasketRecord(*db, basket, timeInLine);
            break;
        } catch (const OrbelError& e) {
            basket.id = basketId;
            for (const auto& [alarm, id] : alarmIds)
                alarm->id = id;
            if (again && ReopenedForWriting(*db, e)) continue;
            if (!Unsaved().Contains(&basket)) Unsaved().Add(&basket);
            RetryHeldBasketsLater();
            SayRefused(*db, e);
            return BasketSaved::Failed;
        }
    }
    gFailureShown = false;
    gRefusingToldOf.clear();
    if (Unsaved().Contains(&basket)) {
        Unsaved().RemoveAll(&basket);
        ++gHeldWritten;
    }
    basket.Alarms.Clear();
    SayHeldWritten(*db);
    return BasketSaved::Written;
}

void RetryUnsavedBaskets() {
    for (clsBasket* b : Unsaved().Objects()) {
        if (SaveBasket(*b) == BasketSaved::Failed) return;
        // A basket kept only for its record leaves the line once written.
        if (!b->Position() && !b->Robot()) RemoveFromLine(*b);
    }
}

int UnsavedBasketCount() {
    return static_cast<int>(Unsaved().Objects().size());
}

namespace {
const QString kKeptSection = QStringLiteral("Unwritten Baskets");
// The tables of a basket's record, alarms first: the links refer to both.
const QStringList kRecordTables = {QStringLiteral("Alarms"),          QStringLiteral("Baskets"),
                                   QStringLiteral("Visits"),          QStringLiteral("Visit Values"),
                                   QStringLiteral("Visit Exposures"), QStringLiteral("BasketAlarms")};

// Beside the database, else in the user's own folder (a folder that refuses the database's
// writes may refuse a new file too).
QStringList SideFileCandidates(const QString& databasePath) {
    const QFileInfo fi(databasePath);
    const QString name = fi.completeBaseName() + QStringLiteral(" Unwritten Baskets");
    const QString tag = QString::fromLatin1(
        QCryptographicHash::hash(databasePath.toUtf8(), QCryptographicHash::Sha256).toHex().left(8));
    return {fi.absolutePath() + QLatin1Char('/') + name + QStringLiteral(".qvb"),
            QFileInfo(SettingsFilePath()).absolutePath() + QLatin1Char('/') + name + QLatin1Char(' ') + tag +
                QStringLiteral(".qvb")};
}

// The side file with the record tables of the project's database, made when missing.
std::unique_ptr<Database> OpenSideFile(Database& project, const QString& path) {
    OpenOptions make;
    make.create = true;
    std::unique_ptr<Database> side = Database::Open(path, QString(), make);
    QStringList missing;
    project.Query(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'table'"), {},
                  [&](const Statement& st) {
                      const QString table = st.Value(0).toString();
                      if (kRecordTables.contains(table, Qt::CaseInsensitive) && !side->TableExists(table))
                          missing << st.Value(1).toString();
                  });
    for (const QString& sql : missing)
        side->Exec(sql);
    return side;
}

// The master database, read only for its tables; none when it cannot be opened.
std::unique_ptr<Database> MasterForItsTables() {
    const QString master = MasterDatabasePath();
    const QString token = GetSetting(kDatabaseFilesSection, master);
    OpenOptions read;
    read.readOnly = true;
    try {
        return token.isEmpty() ? Database::Open(master, DefaultDatabasePassword(), read)
                               : Database::OpenWithToken(master, token, read);
    } catch (const OrbelError&) {
        return nullptr;
    }
}

// The records of the side file added to the project's database: new counters for baskets
// and alarms, every reference to them renumbered. The number of baskets.
int CopyKeptRecords(Database& from, Database& to) {
    QHash<qint64, qint64> alarms, baskets;
    for (const QString& table : kRecordTables) {
        if (!from.TableExists(table)) continue;
        const bool counted = table == QLatin1String("Alarms") || table == QLatin1String("Baskets");
        QHash<qint64, qint64>& own = table == QLatin1String("Alarms") ? alarms : baskets;
        from.Query(
            QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(Database::QuoteName(table)), {},
            [&](const Statement& st) {
                QStringList names;
                QVariantList values;
                const QStringList fields = st.FieldNames();
                for (int i = 0; i < fields.size(); ++i) {
                    const QString& field = fields.at(i);
                    QVariant value = st.Value(i);
                    if (counted && field.compare(QLatin1String("Counter"), Qt::CaseInsensitive) == 0)
                        continue;
                    if (field.compare(QLatin1String("AlarmID"), Qt::CaseInsensitive) == 0)
                        value = alarms.value(value.toLongLong(), value.toLongLong());
                    else if (field.compare(QLatin1String("BasketID"), Qt::CaseInsensitive) == 0 ||
                             field.compare(QLatin1String("BasketsID"), Qt::CaseInsensitive) == 0)
                        value = baskets.value(value.toLongLong(), value.toLongLong());
                    names << Database::QuoteName(field);
                    values << value;
                }
                to.Exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(Database::QuoteName(table), names.join(QStringLiteral(", ")),
                                 QStringList(names.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
                        values);
                if (counted) own.insert(st.Value(QStringLiteral("Counter")).toLongLong(), to.LastInsertId());
            });
    }
    return static_cast<int>(baskets.size());
}
} // namespace

namespace {
void RemoveSideFile(const QString& path) {
    for (const QString& f : {path, path + QStringLiteral("-journal"), path + QStringLiteral("-wal"),
                             path + QStringLiteral("-shm")})
        QFile::remove(f);
}

// The number of baskets a side file keeps; -1 when it is no side file (someone's database
// that happens to bear the name: a side file has the record tables and no sessions).
int KeptBasketCount(const QString& path) {
    if (QFileInfo(path).size() == 0) return 0;
    try {
        // Opened as a writer: a side file whose writing broke off is rolled back to what it kept.
        std::unique_ptr<Database> side = Database::Open(path, QString());
        if (side->TableExists(QStringLiteral("Session"))) return -1;
        if (!side->TableExists(QStringLiteral("Baskets"))) return side->Tables().isEmpty() ? 0 : -1;
        return side->Scalar(QStringLiteral("SELECT count(*) FROM \"Baskets\"")).toInt();
    } catch (const OrbelError&) {
        return -1;
    }
}

// The side files of a database: the one remembered, and any other at the places side files
// are made (one made at the second place while the first still waited is not forgotten).
QStringList KeptFiles(const QString& databasePath) {
    QStringList files;
    const QString remembered = GetSetting(kKeptSection, databasePath);
    if (!remembered.isEmpty() && QFileInfo(remembered).isFile()) files << remembered;
    for (const QString& candidate : SideFileCandidates(databasePath))
        if (!files.contains(candidate) && QFileInfo(candidate).isFile()) files << candidate;
    return files;
}

// The side file's records written into the database in one transaction (a database opened
// while it could not be written is opened anew once). The number written; nullopt when the
// database refused them.
std::optional<int> WriteInSideFile(Database& db, const QString& kept) {
    for (bool again = true;; again = false) {
        try {
            int written = 0;
            std::unique_ptr<Database> side = Database::Open(kept, QString());
            db.RunInTransaction([&] { written = CopyKeptRecords(*side, db); });
            return written;
        } catch (const OrbelError& e) {
            if (!again || !ReopenedForWriting(db, e)) return std::nullopt;
        }
    }
}
} // namespace

int KeepUnwrittenBaskets() {
    if (Unsaved().Objects().empty()) return 0;
    // The database may take them now.
    RetryUnsavedBaskets();
    const std::vector<clsBasket*> held = Unsaved().Objects();
    Database* db = gBasketsDatabase();
    // An awaited database gives no schema: the master's tables, which it was copied from, do.
    std::unique_ptr<Database> master;
    if (!db && !AwaitedBasketsDatabase().isEmpty()) master = MasterForItsTables();
    Database* tables = db ? db : master.get();
    if (held.empty() || !tables) return 0;
    const QString databasePath = db ? db->Path() : AwaitedBasketsDatabase();
    QString kept;
    for (const QString& path : SideFileCandidates(databasePath)) {
        // A side file made here and not written (a full disk) is not left behind, empty.
        const bool made = !QFileInfo::exists(path);
        try {
            std::unique_ptr<Database> side = OpenSideFile(*tables, path);
            side->RunInTransaction([&] {
                for (clsBasket* b : held) {
                    // The side file numbers its own alarms; those in memory keep the database's.
                    std::vector<std::pair<clsAlarm*, std::int32_t>> ids;
                    for (clsAlarm* a : b->Alarms.Objects()) {
                        ids.emplace_back(a, a->id);
                        a->id = 0;
                    }
                    const std::int32_t id = b->id;
                    WriteBasketRecord(*side, *b, RecordTimeInLine(*b));
                    b->id = id;
                    for (const auto& [alarm, old] : ids)
                        alarm->id = old;
                }
            });
            kept = path;
            break;
        } catch (const OrbelError&) {
            if (made) RemoveSideFile(path);
            // The next place is tried.
        }
    }
    const QString count = QString::number(held.size());
    QString written;
    if (gHeldWritten > 0)
        written = Translate(QStringLiteral("Held baskets written to the database:")) + ' ' +
                  QString::number(gHeldWritten) + kCrLf;
    gHeldWritten = 0;
    if (kept.isEmpty()) {
        MsgBox(written + Translate(QStringLiteral("Baskets not written to the database:")) + ' ' + count +
                   kCrLf + Translate(QStringLiteral("They could not be kept in a file either and are lost.")),
               MsgButtons::OK, MsgIcon::Critical, databasePath);
        return 0;
    }
    for (clsBasket* b : held) {
        Unsaved().RemoveAll(b);
        if (!b->Position() && !b->Robot()) RemoveFromLine(*b);
    }
    // Nothing is held any longer: the next refusal is said again.
    gFailureShown = false;
    gRefusingToldOf.clear();
    SaveSetting(kKeptSection, databasePath, kept);
    MsgBox(written + Translate(QStringLiteral("Baskets not written to the database:")) + ' ' + count + kCrLf +
               Translate(QStringLiteral("They are kept in")) + kCrLf + kept + kCrLf +
               Translate(QStringLiteral("and written to the database at its next opening.")),
           MsgButtons::OK, MsgIcon::Exclamation, databasePath);
    return static_cast<int>(held.size());
}

int WriteInKeptBaskets() {
    Database* db = gBasketsDatabase();
    if (!db) return 0;
    if (Unsaved().Objects().empty()) {
        // A database opened anew: a refusal of it is said anew.
        gFailureShown = false;
        gRefusingToldOf.clear();
        gHeldWritten = 0;
    }
    int total = 0;
    QString waiting;
    for (const QString& kept : KeptFiles(db->Path())) {
        const int count = KeptBasketCount(kept);
        if (count < 0) continue;
        if (count == 0) {
            // Nothing kept in it (made when the disk was full): not left beside the database.
            RemoveSideFile(kept);
            continue;
        }
        const std::optional<int> written = WriteInSideFile(*db, kept);
        if (!written) {
            // Kept for the next opening, and said: the user knows where the records wait.
            if (waiting.isEmpty()) waiting = kept;
            MsgBox(Translate(QStringLiteral("Baskets kept from an earlier run could not be written to the "
                                            "database yet:")) +
                       ' ' + QString::number(count) + kCrLf + kept + kCrLf +
                       Translate(QStringLiteral("They stay kept and are written at its next opening.")) +
                       RefusingText(*db),
                   MsgButtons::OK, MsgIcon::Exclamation, db->Path());
            continue;
        }
        RemoveSideFile(kept);
        total += *written;
        MsgBox(Translate(QStringLiteral("Baskets kept from an earlier run were written to the database:")) +
                   ' ' + QString::number(*written) + kCrLf + kept,
               MsgButtons::OK, MsgIcon::Information, db->Path());
    }
    const QString remembered = GetSetting(kKeptSection, db->Path());
    if (waiting.isEmpty() && !remembered.isEmpty())
        DeleteSetting(kKeptSection, db->Path());
    else if (!waiting.isEmpty() && waiting != remembered)
        SaveSetting(kKeptSection, db->Path(), waiting);
    return total;
}

void SaveAllBaskets() {
    RetryUnsavedBaskets();
    for (clsBasket* b : gBaskets().Objects())
        SaveBasket(*b);
}

void SaveAndRemoveAllBaskets() {
    RetryUnsavedBaskets();
    for (clsBasket* b : gBaskets().Objects())
        SaveAndRemoveOne(*b);
}

void ClearBasketsAt(clsPosition* position, bool remove, clsRobot* robot) {
    RetryUnsavedBaskets();
    std::vector<clsBasket*> list;
    if (position)
        list = BasketsOn(position);
    else if (robot)
        list = BasketsOf(robot);
    else if (gCleaningLine)
        for (WeakTarget* t : gCleaningLine->Baskets.Objects())
            if (auto* b = dynamic_cast<clsBasket*>(t)) list.push_back(b);
    gPrompter().BeginWait(QString());
    const QDateTime now = CurrentDateTime();
    for (clsBasket* b : list) {
        gBasketUnloading(*b);
        b->TimeInLine = b->Entered.isValid() ? (ToOleDate(now) - ToOleDate(b->Entered)) / Factor() : 0;
        b->Unloaded = true;
        CloseLastVisit(*b);
        MakeBasketQuickReport(b, false);
        const bool written = SaveBasket(*b) != BasketSaved::Failed;
        if (remove) {
            b->MoveBasketControl(nullptr);
            if (written) {
                RemoveFromLine(*b);
            } else {
                // Out of the line, kept in memory until its record is written.
                if (clsPosition* p = b->Position()) p->RemoveBasket(b);
                b->SetPosition(nullptr);
                b->SetRobot(nullptr);
            }
        } else {
            b->Visits().Remove();
            b->SetCode(0);
            b->SetRemark(false);
        }
    }
    if (!position) {
        if (robot)
            robot->Baskets.Clear();
        else if (gCleaningLine)
            gCleaningLine->Baskets.Clear();
    } else {
        position->SetCaption(QString());
        if (robot) SimulatedActivationOfBasketDetectors(position, true);
        position->Baskets.Clear();
    }
    gPrompter().EndWait();
}

void SaveAndRemoveBasket(clsBasket* basket) {
    if (!basket) return;
    RetryUnsavedBaskets();
    SaveAndRemoveOne(*basket);
}

void ShowBasket(clsBasket* basket) {
    if (basket && gShowBasket) gShowBasket(basket);
}

bool MoveDroppedObject(clsBasket* basket, ModelObject* node) {
    // Only a supervisor moves a basket by hand, onto a position or a robot; on an unloading
    // position it leaves the line with its record written.
    if (!basket || !node || !gSupervisorMode) return false;
    auto* position = dynamic_cast<clsPosition*>(node);
    if (!position && !dynamic_cast<clsRobot*>(node)) return false;
    basket->MoveBasketControl(node);
    if (position && IsUnloadingPosition(position)) SaveAndRemoveBasket(basket);
    return true;
}

void CheckNumberOfBasketsAndAlarms(const clsBasket* keep) {
    if (!gSimulation && !gLoggerRunning) return;
    RetryUnsavedBaskets();
    if (gBaskets().Count() > 100) {
        for (clsBasket* b : gBaskets().Objects()) {
            if (b == keep || b->Position() || b->Robot()) continue;
            // The carrier's list is searched only for a basket neither placed nor held.
            if (gCleaningLine && gCleaningLine->Baskets.Contains(b)) continue;
            if (SaveBasket(*b) != BasketSaved::Failed) RemoveFromLine(*b);
        }
    }
    if (gAlarms().Count() > 100) SaveAlarmsNotInBaskets();
}

} // namespace orbel
