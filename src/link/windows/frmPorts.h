#pragma once
// "Ports": one row per port user, its port number in a box and its name beside it. OK
// assigns every row; with duplicates "Try Again?" decides whether the dialog stays open.

#include <QDialog>
#include <functional>
#include <vector>

class QLabel;
class QLineEdit;
class QMenu;

namespace orbel {

class frmPorts : public QDialog {
    Q_OBJECT
public:
    explicit frmPorts(QWidget* parent = nullptr);
    ~frmPorts() override;
    void SetLabels();
    // OK: the assignment; the dialog closes on success or when no new try is wanted.
    void Accept();
    struct Row {
        int index = 0;
        QLineEdit* box = nullptr;
        QLabel* label = nullptr;
    };
    const std::vector<Row>& Rows() const { return rows_; }
    // Called after every assignment (the menu made again).
    std::function<void()> assigned;
    // Tools: "Print/Save Whole Screen" (Ctrl+F9) and "Print/Save Active Screen" (F9).
    QMenu* Tools() const { return tools_; }

private:
    std::vector<Row> rows_;
    class QPushButton* ok_;
    QMenu* tools_ = nullptr;
    class QAction* mnuWhole_ = nullptr;
    class QAction* mnuCapture_ = nullptr;
};

} // namespace orbel
