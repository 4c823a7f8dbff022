#pragma once
// "Choose Unit": the quantities of the basic units file with their units; a chosen unit
// becomes the instrument's unit and its quantity the instrument's type.

#include "model/objects/clsInstrument.h"

#include <QDialog>

class QAction;
class QTreeWidget;
class QTreeWidgetItem;

namespace orbel {

class clsInstrument;

class frmUnits : public QDialog {
    Q_OBJECT
public:
    explicit frmUnits(QWidget* parent = nullptr);
    ~frmUnits() override;
    // Selects the node of the instrument's unit, or of its quantity when it has none.
    void SetInstrument(clsInstrument* instrument);
    QTreeWidget* Tree() const { return tvwBox; }
    // OK, Enter or a double click: a quantity is expanded, a unit is taken.
    void Accept();
    QString Unit; // the chosen symbol; empty after Esc
    // Help: the basic units file itself in the report window.
    QAction* mnuHelp;
    void ShowUnitsFile();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QTreeWidget* tvwBox;
    ObjectRef<clsInstrument> instrument_;
};

} // namespace orbel
