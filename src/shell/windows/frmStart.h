#pragma once
// The start window shown while the program starts, and the light-yellow splash note
// other windows place beside them for a short status text.

#include <QWidget>

class QLabel;

namespace orbel {

class frmStart : public QWidget {
    Q_OBJECT
public:
    explicit frmStart(QWidget* parent = nullptr);
    ~frmStart() override;
    void SetWhiteBackground();
    QLabel* versionLabel() const { return label3_; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* label3_ = nullptr;
    bool cursorSet_ = false;
};

class frmSplash : public QWidget {
    Q_OBJECT
public:
    explicit frmSplash(QWidget* parent = nullptr);
    QLabel* lblBox() const { return lblBox_; }
    // Sizes the note to its label: label + 500 twips across, + 200 twips down.
    void Resize();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* lblBox_ = nullptr;
};

// Shows text in a splash note owned by owner, at pos (global pixels).
void ShowStatusSplash(const QString& text, QWidget* owner, const QPoint& pos);
// Closes the splash note when one is shown.
void CloseStatusSplash();

// Pixels of a length in twips, to the nearest pixel (15 twips per pixel at 96 dots per inch).
int TwipsToPixelsRounded(int twips);

} // namespace orbel
