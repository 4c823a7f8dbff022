#pragma once
// The About box: title, version, a short description, and the system-information tool.

#include <QDialog>

class QLabel;
class QPushButton;

namespace orbel {

class frmAbout : public QDialog {
public:
    explicit frmAbout(QWidget* parent = nullptr);
    void SetLabels();

    QLabel* picIcon;
    QLabel* lblTitle;
    QLabel* lblVersion;
    QLabel* lblDescription;
    QLabel* lblDisclaimer;
    QPushButton* cmdOK;
    QPushButton* cmdSysInfo;
};

} // namespace orbel
