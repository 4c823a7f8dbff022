#pragma once
// "Instrument Families": one row per family driver; OK or a double click chooses the
// selected row, Esc chooses nothing.

#include <QDialog>

class QTreeWidget;

namespace orbel {

class frmFamilies : public QDialog {
    Q_OBJECT
public:
    explicit frmFamilies(QWidget* parent = nullptr);
    ~frmFamilies() override;
    QTreeWidget* List() const { return lstBox; }
    // Selects the row of a family (none for an unknown name).
    void SelectFamily(const QString& name);
    void Accept();

    QString Family;      // the chosen family's name; empty when none
    bool Cancel = false; // closed without a choice

protected:
    void reject() override;

private:
    QTreeWidget* lstBox;
};

} // namespace orbel
