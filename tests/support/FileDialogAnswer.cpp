#include "support/FileDialogAnswer.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>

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
    QWidget* modal = QApplication::activeModalWidget();
    // A question the dialog asks about the typed name: noted, and the dialog left unanswered.
    if (auto* box = qobject_cast<QMessageBox*>(modal);
        box && qobject_cast<QFileDialog*>(box->parentWidget())) {
        asked_ << box->text();
        auto* dialog = static_cast<QFileDialog*>(box->parentWidget());
        box->reject();
        static_cast<QDialog*>(dialog)->reject();
        return;
    }
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    if (!dialog || answered_) return;
    auto* model = dialog->findChild<QFileSystemModel*>();
    if (!model) return;
    if (!shown_.isValid()) shown_.start();
    const QString folder = dialog->directory().absolutePath();
    const QModelIndex root = model->index(folder);
    // The folder's listing is read on a thread of its own and comes in afterwards.
    if (model->rowCount(root) < listed_ && shown_.elapsed() < 3000) return;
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
    // As the dialog's own button: its checks of the typed name run, after this poll (a question
    // they ask is seen by the next one).
    QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
}

} // namespace orbel::test
