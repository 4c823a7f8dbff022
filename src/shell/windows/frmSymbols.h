#pragma once
// The symbols legend: every picture of the installation tree's image list with its
// description, as a two-column list or as small icons.

#include <QMainWindow>

class QAction;
class QListWidget;
class QStackedWidget;
class QTreeWidget;

namespace orbel {

class frmSymbols : public QMainWindow {
public:
    explicit frmSymbols(QWidget* parent = nullptr);
    void FillList();
    void ShowIcons(bool icons);

    QTreeWidget* lstBox;
    QListWidget* iconBox; // the small-icon view of the same pictures
    QAction* mnuSort;
    QAction* mnuFont;
    QAction* mnuIcons;
    QAction* mnuWhole;
    QAction* mnuCapture;

private:
    QStackedWidget* stack_;
};

} // namespace orbel
