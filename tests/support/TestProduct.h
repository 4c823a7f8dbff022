#pragma once
// A private copy of the staged product folder for one test, with the folders, the
// settings store, the prompter and the scheduler pointed at test doubles.

#include "platform/Prompter.h"
#include "platform/Scheduler.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <optional>

namespace orbel::test {

class TestProduct {
public:
    // copyProduct=false gives an empty product folder with only the installation folder.
    explicit TestProduct(bool copyProduct = true);
    // Folders that outlive this object (a program started again over what an earlier one left,
    // in this process or another): the staged product is copied into an empty product folder.
    struct Folders {
        QString product;
        QString config;
    };
    explicit TestProduct(const Folders& kept);
    ~TestProduct();

    QString ProductFolder() const { return root_; }
    QString InstallFolder() const;
    QString Path(const QString& relativeToProduct) const { return root_ + '/' + relativeToProduct; }
    // The user's own settings folder of the test (the settings store's file is in it).
    QString ConfigFolder() const { return config_; }

    ScriptedPrompter prompter;
    VirtualScheduler scheduler;

private:
    void Prepare(bool copyProduct);

    std::optional<QTemporaryDir> ownRoot_;
    std::optional<QTemporaryDir> ownConfig_;
    QString root_;
    QString config_;
};

// Path of a file under tests/fixtures.
QString FixturePath(const QString& name);
// Path of the staged product folder of the build.
QString StagedProduct();
// Recursive copy; returns false on failure.
bool CopyTree(const QString& from, const QString& to);
// The shipped master database and its template hold verifiers of the program's full rounds
// (the database's password, Operator1's "Demo-2026"), which every start checks: a copy for a
// test gets verifiers of the same passwords at the test programs' rounds.
void LightenShippedVerifiers(const QString& installFolder);

// A file no one may write while it lives, the superuser neither (file permissions do not
// stop root: the file is made immutable then); lifted by Lift or at the end of its scope.
class WriteBlock {
public:
    explicit WriteBlock(QString path);
    ~WriteBlock() { Lift(); }
    WriteBlock(const WriteBlock&) = delete;
    WriteBlock& operator=(const WriteBlock&) = delete;
    bool Blocked() const { return blocked_; }
    void Lift();

private:
    QString path_;
    bool blocked_ = false;
};

} // namespace orbel::test
