#pragma once
// The intervention dialog (frmIntervention), which records what an operator did to an
// object, and the interventions analyzer (frmInterventions), which lists the recorded ones
// of a time span, chosen types and chosen operators.

#include "records/Interventions.h"

#include <QDialog>
#include <QMainWindow>
#include <memory>

class QComboBox;
class QDateTimeEdit;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QCheckBox;
class QTreeWidget;

namespace orbel {

class frmIntervention : public QDialog {
public:
    explicit frmIntervention(QWidget* parent = nullptr);
    void SetObject(std::shared_ptr<clsIntervention> intervention);
    void SetLabels();
    // Steps of the dialog as the user takes them.
    void ChooseType(int index);
    void CommentLeft();
    void TimePicked(const QDateTime& when);
    void Ok();
    clsIntervention* Intervention() const { return intervention_.get(); }

    QLabel* lblTime;
    QDateTimeEdit* dtpWhen;
    QLabel* lblType;
    QComboBox* cboType;
    QLabel* lblComment;
    QPlainTextEdit* txtComment;
    QPushButton* cmdOK;

protected:
    void done(int result) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::shared_ptr<clsIntervention> intervention_;
    bool filling_ = false;
    bool commentTyped_ = false;
};

class frmInterventions : public QMainWindow {
public:
    explicit frmInterventions(QWidget* parent = nullptr);
    void Search();
    // The criteria of the window's lists and dates.
    InterventionCriteria Criteria() const;
    int Limit() const;

    QDateTimeEdit* dtpFrom;
    QDateTimeEdit* dtpTo;
    QTreeWidget* lstTypes;
    QTreeWidget* lstOperators;
    QLabel* lblLimit;
    QComboBox* cboLimit;
    QTreeWidget* lstBox;
    QPushButton* cmdSearch;
    QCheckBox* chkConfirm;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void DateChanged(QDateTimeEdit* changed);
    bool adjusting_ = false;
};

} // namespace orbel
