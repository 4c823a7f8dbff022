/*
 * Lets the user pick one action name for the input or output side, or clear it. Mode has to be set
 * before FillActionList, which lists the fixed actions first and the user's own after them. The cc
 * list runs parallel to the rows, so a row number indexes cc directly and, less the number of
 * fixed actions, the user list. The result is left in Action when the dialog is accepted.
 */
#include "editors/windows/frmIOaction.h"

#include "editors/Connections.h"
#include "platform/Prompter.h"
#include "shell/Translate.h"
#include "shell/windows/FormHelpers.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace orbel {

frmIOaction::frmIOaction(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmIOaction"));
    setWindowTitle(Translate(QStringLiteral("IO Action")));
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QMenuBar(this);
    bar->addAction(Translate(QStringLiteral("User")), this, [this] { mnuUser_Click(); });
    layout->setMenuBar(bar);
    lstBox = new QListWidget(this);
    layout->addWidget(lstBox);
    auto* buttons = new QHBoxLayout;
    cmdRem = new QPushButton(Translate(QStringLiteral("Remove Action")), this);
    cmdOK = new QPushButton(Translate(QStringLiteral("OK")), this);
    buttons->addWidget(cmdRem);
    buttons->addWidget(cmdOK);
    layout->addLayout(buttons);
    connect(cmdOK, &QPushButton::clicked, this, [this] { Choose(); });
    connect(lstBox, &QListWidget::itemDoubleClicked, this, [this] { Choose(); });
    // Removal also accepts the dialog, so an accepted result with an empty Action means no action.
    connect(cmdRem, &QPushButton::clicked, this, [this] {
        Action.clear();
        accept();
    });
    RestoreFormPosition(this);
    resize(qMax(width(), 320), qMax(height(), 360));
}

void frmIOaction::FillActionList() {
    lstBox->clear();
    cc.clear();
    const bool inputs = Mode == QLatin1String("Inputs");
    setWindowTitle(Translate(inputs ? QStringLiteral("Input Action") : QStringLiteral("Outputs Action")));
    // The row shows translated text, while UserRole and cc keep the untranslated name that Action
    // is compared with and set from.
    for (const QString& name : inputs ? FixedInputActions() : FixedOutputActions()) {
        auto* item = new QListWidgetItem(TranslateMake(name, true), lstBox);
        item->setData(Qt::UserRole, name);
        cc << name;
    }
    for (const QString& name : UserActions(Mode)) {
        auto* item = new QListWidgetItem(name, lstBox);
        item->setForeground(kUserActionColor);
        item->setData(Qt::UserRole, name);
        cc << name;
    }
    if (!Action.isEmpty())
        for (int i = 0; i < lstBox->count(); ++i)
            if (lstBox->item(i)->data(Qt::UserRole).toString() == Action) lstBox->setCurrentRow(i);
}

void frmIOaction::AddAction(const QString& name) {
    const QString a = name.trimmed();
    if (a.isEmpty()) return;
    AddUserAction(Mode, a);
    cc << a;
    auto* item = new QListWidgetItem(a, lstBox);
    item->setForeground(kUserActionColor);
    item->setData(Qt::UserRole, a);
    lstBox->setCurrentItem(item);
}

void frmIOaction::mnuUser_Click() {
    const int row = lstBox->currentRow();
    const int fixed = static_cast<int>((Mode == QLatin1String("Inputs") ? FixedInputActions() : FixedOutputActions()).size());
    QStringList& users = UserActions(Mode);
    // No selection (row -1) also lands here and asks for a new action. With 5 fixed actions, row 3
    // adds one and row 7 edits users[2].
    if (row < fixed) {
        const QString answer =
            InputBox(QStringLiteral("Enter new user action"), Translate(QStringLiteral("User Action"))).trimmed();
        if (!answer.isEmpty()) AddAction(answer);
        return;
    }
    const int u = row - fixed;
    if (u < 0 || u >= users.size()) return;
    const QString answer = InputBox(Translate(QStringLiteral("Spacebar character to clear")),
                                    Translate(QStringLiteral("User Action")), users[u]);
    // An empty answer changes nothing; only blanks delete the entry, so this test must come before
    // trimming.
    if (answer.isEmpty()) return;
    if (answer.trimmed().isEmpty())
        users.removeAt(u);
    else
        users[u] = answer.trimmed();
    FillActionList();
    // Refilling may select the row of Action, so the row is restored afterwards. Deleting row 7 of
    // 8 leaves 7 rows and selects row 6.
    lstBox->setCurrentRow(qMin(row, lstBox->count() - 1));
}

void frmIOaction::Choose() {
    const int row = lstBox->currentRow();
    // Without a selected row the dialog stays open and Action is unchanged.
    if (row < 0 || row >= cc.size()) return;
    Action = cc[row];
    accept();
}

} // namespace orbel
