// The program's own message boxes as a person answers them from the keyboard: Enter presses
// the button the question names as its default, Esc gives the cancel-like answer. Its file
// dialogs list a folder without opening the files in it.
#include "platform/windows/QtPrompter.h"

#include "platform/Database.h"
#include "support/FileDialogAnswer.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

namespace orbel {
namespace {

struct KeyCase {
    const char* name;
    MsgButtons buttons;
    int defaultButton;
    int key;
    MsgResult expected;
};

class KeyOnMessageBox : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyOnMessageBox, AnswersAsTheQuestionSays) {
    const KeyCase& c = GetParam();
    // The key reaches the box once it is open and has its focus, as a person's key does.
    QTimer::singleShot(0, [&c] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        QWidget* target = box->focusWidget() ? box->focusWidget() : box;
        QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, c.key, Qt::NoModifier);
        QApplication::sendEvent(target, &release);
    });
    QtPrompter prompter;
    EXPECT_EQ(prompter.Message({QStringLiteral("Rename all Objects?"), QStringLiteral("English > Deutsch"),
                                c.buttons, MsgIcon::Question, c.defaultButton}),
              c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyOnMessageBox,
    ::testing::Values(
        KeyCase{"YesNoEnterOnNo", MsgButtons::YesNo, 2, Qt::Key_Return, MsgResult::No},
        KeyCase{"YesNoEnterOnYes", MsgButtons::YesNo, 1, Qt::Key_Enter, MsgResult::Yes},
        KeyCase{"OKCancelEnterOnCancel", MsgButtons::OKCancel, 2, Qt::Key_Return, MsgResult::Cancel},
        KeyCase{"YesNoCancelEnterOnCancel", MsgButtons::YesNoCancel, 3, Qt::Key_Return, MsgResult::Cancel},
        KeyCase{"YesNoCancelEnterOnNo", MsgButtons::YesNoCancel, 2, Qt::Key_Return, MsgResult::No},
        KeyCase{"NoDefaultGivenEnterOnFirst", MsgButtons::RetryCancel, 0, Qt::Key_Return, MsgResult::Retry},
        KeyCase{"YesNoEscape", MsgButtons::YesNo, 1, Qt::Key_Escape, MsgResult::No},
        KeyCase{"OKCancelEscape", MsgButtons::OKCancel, 1, Qt::Key_Escape, MsgResult::Cancel}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// A box shows its text as written: a bare CR (the basket stack's prompt) and CR LF each break
// the line, and a "<" is a character, never the start of markup that would join the lines.
TEST(BoxTexts, KeepEveryLineBreak) {
    const QString prompt = QStringLiteral("No baskets in queue\r\rRenew the basket stack for Loading\r"
                                          "Separate Basket Codes with comma.\rZero to skip a basket.\r\n\r\n"
                                          "Codes <1 are skipped");
    const QString shown = QStringLiteral("No baskets in queue\n\nRenew the basket stack for Loading\n"
                                         "Separate Basket Codes with comma.\nZero to skip a basket.\n\n"
                                         "Codes <1 are skipped");
    EXPECT_EQ(BoxText(prompt), shown);
    const std::unique_ptr<QInputDialog> input =
        MakeInputDialog({prompt, QStringLiteral("Basket Stacks"), QStringLiteral("1,2")});
    EXPECT_EQ(input->labelText(), shown);
    EXPECT_EQ(input->textValue(), QStringLiteral("1,2"));
    for (const QLabel* label : input->findChildren<QLabel*>())
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
    const std::unique_ptr<QMessageBox> box = MakeMessageBox({prompt, QStringLiteral("Basket Stacks")});
    EXPECT_EQ(box->text(), shown);
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    // Shown, the prompt stands on its lines: the box is as tall as the text's six lines.
    input->show();
    const QLabel* label = input->findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_GE(label->height(), 6 * label->fontMetrics().lineSpacing() - 2);
    input->hide();
}

// Every open of a file in one folder while this object lives, by name (the folder's own
// opening left out). The folder is a test's own: what opens its files is the dialog.
class OpenWatch {
public:
    explicit OpenWatch(const QString& folder)
        : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
          watch_(fd_ < 0 ? -1 : ::inotify_add_watch(fd_, QFile::encodeName(folder).constData(), IN_OPEN)) {}
    ~OpenWatch() {
        if (fd_ >= 0) ::close(fd_);
    }
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;
    bool Watching() const { return watch_ >= 0; }
    QStringList Opened() {
        QStringList names;
        alignas(inotify_event) char buffer[8192];
        for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;)
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0) names << QFile::decodeName(event->name);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        return names;
    }

private:
    int fd_;
    int watch_;
};

// Whether another process finds a lock of this process on the file: the locks SQLite holds
// while its connection is open. Asked from a child, which may open and close the file freely.
bool LockedByThisProcess(const QString& path) {
    const pid_t self = ::getpid();
    const QByteArray name = QFile::encodeName(path);
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        const bool held =
            fd >= 0 && ::fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK && lock.l_pid == self;
        ::_exit(held ? 0 : 1);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct DialogCase {
    const char* name;
    FileDialogMode mode;
    const char* filter;
    const char* typed;
    int listed;           // entries the dialog shows with its filter
    const char* proposed; // the name proposed, with its folder when it has one
};

class FileDialogOverADatabase : public ::testing::TestWithParam<DialogCase> {};

// A folder holding a logging database in use (its WAL log and index beside it, a stale
// rollback journal of another): the dialog lists it, with a type for every file, and opens none
// of its database files. Closing a descriptor of a file drops every lock this process holds on
// it, SQLite's too, and the next reader would then take the log away from under the connection.
TEST_P(FileDialogOverADatabase, ListsTheFolderWithoutOpeningTheDatabaseFiles) {
    const DialogCase& c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Line.qvb"));
    OpenOptions create;
    create.create = true;
    std::unique_ptr<Database> db = Database::Open(path, {}, create);
    db->SetWalFullSync(true);
    db->Exec(QStringLiteral("CREATE TABLE Baskets (Counter INTEGER PRIMARY KEY, Name TEXT)"));
    db->Exec(QStringLiteral("INSERT INTO Baskets (Name) VALUES ('B1')"));
    ASSERT_EQ(db->Scalar(QStringLiteral("SELECT count(*) FROM Baskets")).toInt(), 1);
    {
        QFile journal(dir.filePath(QStringLiteral("Old.qvb-journal")));
        ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
        journal.write(QByteArray(512, '\xd9'));
        QFile program(dir.filePath(QStringLiteral("Line.qve")));
        ASSERT_TRUE(program.open(QIODevice::WriteOnly));
        program.write("\"Line\"\r\n");
    }
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Databases")));
    const QStringList databaseFiles = {QStringLiteral("Line.qvb"), QStringLiteral("Line.qvb-wal"),
                                       QStringLiteral("Line.qvb-shm"), QStringLiteral("Old.qvb-journal")};
    for (const QString& name : databaseFiles)
        ASSERT_TRUE(QFile::exists(dir.filePath(name))) << name.toStdString();
    ASSERT_TRUE(LockedByThisProcess(path));
    ASSERT_TRUE(LockedByThisProcess(path + QStringLiteral("-shm")));

    OpenWatch watch(dir.path());
    ASSERT_TRUE(watch.Watching());
    orbel::test::FileDialogAnswer answer(QString::fromUtf8(c.typed), c.listed);
    QtPrompter prompter;
    FileDialogRequest request;
    request.mode = c.mode;
    request.title = QStringLiteral("Save Program File");
    request.filter = QString::fromUtf8(c.filter);
    request.initialDir = dir.path();
    const QString proposed = QString::fromUtf8(c.proposed);
    request.fileName = proposed.startsWith('/') ? dir.path() + proposed : proposed;
    request.defaultExt = QStringLiteral("qve");
    const QString chosen = prompter.FileDialog(request);
    ASSERT_TRUE(answer.Answered());
    EXPECT_EQ(QDir(answer.Folder()), QDir(dir.path()));
    EXPECT_TRUE(chosen.startsWith(dir.path())) << chosen.toStdString();

    const QStringList opened = watch.Opened();
    for (const QString& name : databaseFiles)
        EXPECT_FALSE(opened.contains(name))
            << name.toStdString()
            << " opened by the dialog; opened: " << opened.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(LockedByThisProcess(path)) << "the connection's lock on the database is kept";
    EXPECT_TRUE(LockedByThisProcess(path + QStringLiteral("-shm"))) << "and on its WAL index";
    // Every entry shown has its type, told by its name.
    EXPECT_EQ(answer.Types().size(), c.listed) << answer.Types().join('|').toStdString();
    for (const QString& entry : answer.Types()) {
        EXPECT_FALSE(entry.section(QStringLiteral(": "), 1).isEmpty()) << entry.toStdString();
    }
    if (c.mode == FileDialogMode::Open) {
        EXPECT_TRUE(answer.Types().contains(QStringLiteral("Line.qvb: QVB File")))
            << answer.Types().join('|').toStdString();
    }
    db->Exec(QStringLiteral("INSERT INTO Baskets (Name) VALUES ('B2')"));
    EXPECT_EQ(db->Scalar(QStringLiteral("SELECT count(*) FROM Baskets")).toInt(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, FileDialogOverADatabase,
    ::testing::Values(
        // The make's save dialog: only program files shown, the others listed all the same.
        DialogCase{"SaveProgramFile", FileDialogMode::Save, "*.qve|*.qve", "Made.qve", 2, "Line.qve"},
        // A list's export, its proposed name given with the project's folder.
        DialogCase{"SaveListExport", FileDialogMode::Save, "Tab delimited File *.qvt|*.qvt", "Found.qvt", 1,
                   "/Baskets Analyzer.qvt"},
        DialogCase{"OpenAnyFile", FileDialogMode::Open, "All files (*.*)|*.*", "Line.qve", 6, ""},
        DialogCase{"ChooseFolder", FileDialogMode::Folder, "", "", 1, ""}),
    [](const ::testing::TestParamInfo<DialogCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace orbel
