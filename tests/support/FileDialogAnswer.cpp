#include "support/FileDialogAnswer.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>

namespace orbel::test {

FileDialogAnswer::FileDialogAnswer(QString name, int listed) : name_(std::move(name)), listed_(listed) {
    timer_.setInterval(20);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start();
}

FileDialogAnswer::~FileDialogAnswer() {
    timer_.stop();
}

void FileDialogAnswer::Poll() {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog || answered_) return;
    auto* model = dialog->findChild<QFileSystemModel*>();
    if (!model) return;
    const QString folder = dialog->directory().absolutePath();
    const QModelIndex root = model->index(folder);
    if (model->rowCount(root) < listed_) return;
    // A few more turns of the event loop: what the dialog learns about its entries after they
    // are listed (their types and icons) has come in.
    if (++settled_ < 10) return;
    types_.clear();
    for (int row = 0; row < model->rowCount(root); ++row) {
        const QModelIndex entry = model->index(row, 0, root);
        (void)model->data(entry, Qt::DecorationRole);
        types_ << model->fileName(entry) + QStringLiteral(": ") + model->type(entry);
    }
    folder_ = folder;
    answered_ = true;
    // Typed into the name line, as a person types it (a selection made from the program is
    // not taken while the line has the focus).
    if (!name_.isEmpty())
        if (auto* line = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) line->setText(name_);
    // As the dialog's own button: its checks of the typed name run.
    static_cast<QDialog*>(dialog)->accept();
}

} // namespace orbel::test
