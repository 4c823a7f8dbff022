#pragma once
// The default images editor: the object types, the picture files of the images folder and
// the default images defined so far. "Add" gives the selected type the selected picture (one
// entry per type and class), "Remove" takes a definition away. The table is stored with the
// project's next save.

#include <QDialog>

class QAction;
class QLabel;
class QMenuBar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace orbel {

class frmImages : public QDialog {
    Q_OBJECT
public:
    explicit frmImages(QWidget* parent = nullptr);

    QTreeWidget *lstObjs, *lstImgs, *lstDefs;
    QLabel* imgBox;
    QLabel* lblDrag;
    QPushButton *cmdAdd, *cmdRem;
    QMenuBar* menuBar;
    QAction *mnuFont, *mnuSort, *mnuWhole, *mnuCapture;

    void Add();
    void Remove();
    void SelectObject(QTreeWidgetItem* item);
    void SelectImage(QTreeWidgetItem* item);
    void SelectDefinition(QTreeWidgetItem* item);
    // The divider dropped at a height (pixels from the window's inner top).
    void DropDivider(int y);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LoadImageLists();
    void Arrange();
    bool dragging_ = false;
};

// Shows the editor without blocking, owned by owner.
void ShowDefaultImages(QWidget* owner);

} // namespace orbel
