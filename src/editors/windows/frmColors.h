#pragma once
// The default colours editor: one button per entry of the default colours (or, with
// ActiveColors, of the accessories' activation colours), painted in the entry's colour. A
// click opens the colour dialog; a new colour replaces the entry in place, under its key.
// The tables are stored with the project's next save.

#include <QDialog>
#include <vector>

class QAction;
class QMenuBar;
class QPushButton;

namespace orbel {

class frmColors : public QDialog {
    Q_OBJECT
public:
    frmColors(QWidget* parent, bool activeColors);

    const bool ActiveColors;
    std::vector<QPushButton*> cmdBox; // button 0 is the template
    QPushButton* cmdEsc;
    QMenuBar* menuBar;
    QAction *mnuWhole, *mnuCapture;

    // A click on button i (1 and up), as the user's.
    void ClickButton(int i);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Arrange();
    std::vector<int> entryOf_; // button i -> index of its entry in the table
};

// Shows the editor owned by owner: the default colours without blocking, the activation
// colours as a modal window.
void ShowDefaultColors(QWidget* owner, bool activeColors);

} // namespace orbel
