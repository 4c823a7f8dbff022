#pragma once
// "Tip of the Day": one tip at a time, forwards and backwards with wrap-around; each
// opening shows the tip after the one shown last.

#include "shell/TipsBook.h"

#include <QDialog>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;

namespace orbel {

class frmTip : public QDialog {
public:
    explicit frmTip(QWidget* parent = nullptr);
    void SetLabels();
    void SaveCurrentTip(int step);
    const TipsBook& Book() const { return book_; }

    QFrame* picBox;
    QLabel* lblTip;
    QPushButton* cmdPrev;
    QPushButton* cmdNext;
    QPushButton* cmdOK;
    QCheckBox* chkLoad;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    TipsBook book_;
};

// Shows the tips window without waiting, owned by the main window.
frmTip* ShowTips(QWidget* owner);

} // namespace orbel
