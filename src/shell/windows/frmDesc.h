#pragma once
// The description editor: the modal window in which the user reads or edits the
// free-text description of an object, a basket or a saved query. Editable only in
// Supervisor Mode.

#include <QDialog>

class QPushButton;
class QTextEdit;

namespace orbel {

class frmDesc : public QDialog {
public:
    explicit frmDesc(QWidget* parent = nullptr);

    QTextEdit* txtBox;
    QPushButton* cmdOK;
    QString Description; // the result, trimmed
    bool Cancel = false; // true when left without OK

    void Ok();
    void reject() override; // Esc

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};

// Shows the editor modally with text; the new description, or nullopt when cancelled.
// fixedFont shows the text in a fixed-width font (treatment information).
std::optional<QString> EditDescription(QWidget* owner, const QString& caption, const QString& text,
                                       bool fixedFont = false);

} // namespace orbel
