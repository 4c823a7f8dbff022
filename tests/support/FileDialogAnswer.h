#pragma once
// The program's real file dialog answered as a person answers it: once it shows its folder,
// every entry listed with its type, the name is typed and the dialog accepted.

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QTimer>

namespace orbel::test {

class FileDialogAnswer {
public:
    // name: typed into the dialog (empty: the dialog's own choice, a folder dialog's folder).
    // listed: how many entries the dialog shows once its folder is read (it is answered after
    // three seconds all the same).
    FileDialogAnswer(QString name, int listed);
    ~FileDialogAnswer();
    FileDialogAnswer(const FileDialogAnswer&) = delete;
    FileDialogAnswer& operator=(const FileDialogAnswer&) = delete;

    bool Answered() const { return answered_; }
    // "name: type" of every entry the dialog showed, as its Type column gives them.
    const QStringList& Types() const { return types_; }
    // The folder the dialog showed when answered.
    const QString& Folder() const { return folder_; }
    // The questions the dialog asked about the typed name (each leaves it cancelled).
    const QStringList& Asked() const { return asked_; }

private:
    void Poll();
    QTimer timer_;
    QString name_;
    int listed_;
    int settled_ = 0;
    bool answered_ = false;
    QElapsedTimer shown_;
    QStringList types_;
    QStringList asked_;
    QString folder_;
};

} // namespace orbel::test
