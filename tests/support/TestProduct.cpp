#include "support/TestProduct.h"

#include "model/installation/GeneratorOptions.h"
#include "platform/Database.h"
#include "platform/DesktopOpen.h"
#include "platform/SettingsStore.h"
#include "records/MasterDatabase.h"
#include "records/Operators.h"
#include "shell/Folders.h"
#include "shell/ShellGlobals.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace orbel::test {

QString FixturePath(const QString& name) { return QStringLiteral(ORBEL_FIXTURES) + '/' + name; }
QString StagedProduct() { return QStringLiteral(ORBEL_STAGED_PRODUCT); }

namespace {
bool SetWritesBlocked(const QString& path, bool blocked) {
    if (geteuid() != 0) {
        const QFileDevice::Permissions readable =
            QFileDevice::ReadOwner | QFileDevice::ReadUser | QFileDevice::ReadGroup | QFileDevice::ReadOther;
        return QFile::setPermissions(
            path, blocked ? readable : readable | QFileDevice::WriteOwner | QFileDevice::WriteUser);
    }
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = blocked ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return ok;
}
} // namespace

WriteBlock::WriteBlock(QString path) : path_(std::move(path)) {
    blocked_ = SetWritesBlocked(path_, true);
}

void WriteBlock::Lift() {
    if (blocked_) SetWritesBlocked(path_, false);
    blocked_ = false;
}

bool CopyTree(const QString& from, const QString& to) {
    QDir().mkpath(to);
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QString src = it.next();
        QString rel = QDir(from).relativeFilePath(src);
        QString dst = to + '/' + rel;
        if (it.fileInfo().isDir()) {
            if (!QDir().mkpath(dst)) return false;
        } else {
            QDir().mkpath(QFileInfo(dst).absolutePath());
            if (!QFile::copy(src, dst)) return false;
            QFile::setPermissions(dst, QFile::permissions(dst) | QFile::WriteOwner);
        }
    }
    return true;
}

namespace {
// No test reaches the desktop: a page or document opened goes nowhere unless a test installs
// its own launcher to see it.
class QuietLauncher : public DesktopLauncher {
public:
    bool OpenUrl(const QUrl& url) override {
        (void)url;
        return true;
    }
    bool StartProgram(const QString& program, const QStringList& arguments, const QString& folder) override {
        (void)program, (void)arguments, (void)folder;
        return true;
    }
};
QuietLauncher gQuietLauncher;
} // namespace

namespace {
// Sets the verifiers of a copied database to ones of the same passwords made at the test
// programs' rounds (through SQLite, as every database file is written).
void RemakeVerifiers(const QString& path, const QString& operatorName, const QString& operatorPassword) {
    if (!QFileInfo::exists(path)) return;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "cannot open " << path.toStdString();
        sqlite3_close(db);
        return;
    }
    const auto update = [db, &path](const char* sql, const QString& first, const QString& second) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
            sqlite3_finalize(st);
            return; // a database without that table (the template has no operators)
        }
        const QByteArray a = first.toUtf8();
        const QByteArray b = second.toUtf8();
        sqlite3_bind_text(st, 1, a.constData(), static_cast<int>(a.size()), SQLITE_TRANSIENT);
        if (!second.isNull())
            sqlite3_bind_text(st, 2, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(st) != SQLITE_DONE)
            ADD_FAILURE() << sqlite3_errmsg(db) << " in " << path.toStdString();
        sqlite3_finalize(st);
    };
    update(R"(UPDATE "PasswordVerifier" SET "Verifier" = ?)", MakePasswordVerifier(DefaultDatabasePassword()),
           QString());
    update(R"(UPDATE "Operators" SET "Password" = ? WHERE "Operator" = ?)",
           MakePasswordVerifier(operatorPassword), operatorName);
    sqlite3_close(db);
}
} // namespace

void LightenShippedVerifiers(const QString& installFolder) {
    for (const QString& name : {QStringLiteral("Logger Master.qvb"), QStringLiteral("QVtemp.dat")})
        RemakeVerifiers(installFolder + QLatin1Char('/') + name, QStringLiteral("Operator1"),
                        QStringLiteral("Demo-2026"));
}

TestProduct::TestProduct(bool copyProduct) : ownRoot_(std::in_place), ownConfig_(std::in_place) {
    root_ = ownRoot_->path();
    config_ = ownConfig_->path();
    Prepare(copyProduct);
}

TestProduct::TestProduct(const Folders& kept) : root_(kept.product), config_(kept.config) {
    QDir().mkpath(config_);
    Prepare(QDir(root_).isEmpty());
}

void TestProduct::Prepare(bool copyProduct) {
    if (copyProduct) {
        CopyTree(StagedProduct(), root_);
        LightenShippedVerifiers(InstallFolder());
    }
    QDir().mkpath(InstallFolder());
    qputenv("XDG_CONFIG_HOME", config_.toLocal8Bit());
    ResetSettingsStore();
    SetInstallationPathForTests(InstallFolder());
    SetPrompter(&prompter);
    SetScheduler(&scheduler);
    SetDesktopLauncher(&gQuietLauncher);
    // Menu options that outlive a cleared installation start as a new program has them.
    gAcceptMoreThanOneBasket = false;
    // The error mode a started program has (failures passed over, the make's warnings shown):
    // a validation run that ended leaves the mode of a run from the sources behind it.
    gTrapErrors = kTrue;
    // The welcome and its quick tour, and the password prompt's patience, count from a start.
    ResetLoginCounters();
}

TestProduct::~TestProduct() {
    SetPrompter(nullptr);
    SetScheduler(nullptr);
    SetDesktopLauncher(&gQuietLauncher);
    ResetSettingsStore();
    SetInstallationPathForTests(QString());
}

QString TestProduct::InstallFolder() const { return root_ + QStringLiteral("/Orbel Project"); }

} // namespace orbel::test
