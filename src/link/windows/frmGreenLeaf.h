#pragma once
// "Serial Ports": the port host's ports as icons with labels. A left click on a label sends
// characters on its port, a right click shows the port's settings; "Refresh Info" shows the
// open ports in green. Closing only hides the window.

#include <QWidget>
#include <array>

class QLabel;
class QPushButton;

namespace orbel {

class PortHost;

class frmGreenLeaf : public QWidget {
public:
    explicit frmGreenLeaf(PortHost& host, QWidget* owner = nullptr);
    // The labels and icons from the host's state.
    void Refresh();
    QLabel* Label(int index) const;
    QPushButton* cmdBox = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Arrange();
    PortHost& host_;
    std::array<QLabel*, 34> icons_{};
    std::array<QLabel*, 34> labels_{};
};

// The port host's window of the program, made on first use, owned by owner.
frmGreenLeaf* ShowPortsWindow(QWidget* owner);

} // namespace orbel
