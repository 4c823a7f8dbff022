/*
 * Lets the user edit a text in a modal dialog and hands the result back as an optional.
 * EditDescription keeps the dialog on the stack, fills it, runs it and then reads Cancel and
 * Description, which the ways of leaving the dialog have set. Outside Supervisor Mode the text box
 * is disabled, yet OK still returns its trimmed text.
 */
#include "shell/windows/frmDesc.h"

#include "shell/ShellGlobals.h"
#include "shell/Translate.h"
#include "shell/WindowPlacement.h"
#include "shell/windows/FormHelpers.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QPushButton>
#include <QTextEdit>

namespace orbel {

frmDesc::frmDesc(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmDesc"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(Translate(QStringLiteral("Description")));
    txtBox = new QTextEdit(this);
    txtBox->setObjectName(QStringLiteral("txtBox"));
    // Tab leaves the box instead of being typed, which the keyboard route described in the tooltip
    // relies on.
    txtBox->setTabChangesFocus(true);
    txtBox->setReadOnly(!gSupervisorMode);
    txtBox->setEnabled(gSupervisorMode != 0);
    txtBox->setToolTip(
        Translate(QStringLiteral("Press Tab and then Enter to save and exit (or click on OK)")));
    cmdOK = new QPushButton(Translate(QStringLiteral("OK")), this);
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &frmDesc::Ok);
    new WindowKeeper(this);
    resize(480, 320);
}

void frmDesc::Ok() {
    // Only the ends are trimmed; line breaks inside the text stay.
    Description = txtBox->toPlainText().trimmed();
    Cancel = false;
    done(QDialog::Accepted);
}

void frmDesc::reject() {
    Cancel = true;
    QDialog::reject();
}

void frmDesc::closeEvent(QCloseEvent* event) {
    // After Ok the result is Accepted, so a close that follows it does not turn the edit into a
    // cancel.
    if (result() != QDialog::Accepted) Cancel = true;
    QDialog::closeEvent(event);
}

void frmDesc::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    const QSize b = cmdOK->sizeHint();
    const int gap = TwipsToPixels(100), edge = TwipsToPixels(50);
    txtBox->setGeometry(0, 0, width(), height() - b.height() - gap);
    cmdOK->setGeometry(width() - b.width() - edge, height() - b.height() - edge, b.width(), b.height());
}

std::optional<QString> EditDescription(QWidget* owner, const QString& caption, const QString& text,
                                       bool fixedFont) {
    frmDesc editor(owner);
    if (fixedFont) editor.txtBox->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    editor.txtBox->setPlainText(text);
    if (!caption.isEmpty()) editor.setWindowTitle(caption);
    editor.exec();
    // An emptied description is a valid result, so cancelling has to be told apart by nullopt, not
    // by an empty string.
    if (editor.Cancel) return std::nullopt;
    return editor.Description;
}

} // namespace orbel
