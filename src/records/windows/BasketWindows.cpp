/*
 * Shows and edits a single basket in one window, edits residence times and alarms per basket code
 * in a five-column grid, and lists the baskets of a selected oven in a menu. The basket window
 * reaches its basket through Basket(), whose result is tested for null. SetBasket fills the
 * fields, and typing writes straight back to the basket. In the grid each cell's tag names the
 * position and code behind it: a click parses the tag, asks for a time, stores it and refreshes
 * the cells.
 */
#include "records/windows/BasketWindows.h"

#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelTree.h"
#include "model/objects/clsPosition.h"
#include "platform/Prompter.h"
#include "records/BasketRecord.h"
#include "records/BasketView.h"
#include "records/Baskets.h"
#include "shell/DateTimeText.h"
#include "shell/HelpService.h"
#include "shell/MainMenuTree.h"
#include "shell/ShellGlobals.h"
#include "shell/SymbolImages.h"
#include "shell/Translate.h"
#include "shell/windows/Capture.h"
#include "shell/windows/FormHelpers.h"
#include "shell/windows/MainWindowHost.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace orbel {

namespace {

// Twips per pixel, used in whole-number division: the grid's 50-twip gap becomes 50 / 15 = 3
// pixels.
constexpr int kTwip = 15;

// The window's icon of a basket: a square in the colour its name says.
QIcon BasketIcon(const QString& name) {
    QPixmap picture(16, 16);
    // Kept for a name other than the three below.
    QColor color(Qt::lightGray);
    if (name == QLatin1String("Blue")) color = QColor(175, 175, 255);
    if (name == QLatin1String("Red")) color = QColor(255, 175, 175);
    if (name == QLatin1String("Yellow")) color = QColor(255, 255, 175);
    picture.fill(color);
    QPainter painter(&picture);
    // The one-pixel outline of a rectangle 15 wide covers columns 0 to 15, so it lies exactly on
    // the edge of the 16-pixel picture.
    painter.drawRect(0, 0, 15, 15);
    return QIcon(picture);
}

} // namespace

// --- basket window ---------------------------------------------------------------------------

frmBasket::frmBasket(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmBasket"));
    // Closing also destroys the window, so whoever opened it must neither delete it nor use its
    // pointer after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlag(Qt::Window);
    auto* central = new QWidget(this);
    setCentralWidget(central);
    auto* layout = new QVBoxLayout(central);
    lblBox = new QLabel(central);
    lblVisits = new QLabel(Translate(QStringLiteral("Visits")), central);
    lstBox = new QComboBox(central);
    lblAlarms = new QLabel(Translate(QStringLiteral("Alarms")), central);
    lstAlarms = new QComboBox(central);
    lblBar = new QLabel(Translate(QStringLiteral("Barcode")), central);
    txtBar = new QLineEdit(central);
    lblDesc = new QLabel(Translate(QStringLiteral("Description")), central);
    txtBox = new QPlainTextEdit(central);
    for (QWidget* w : std::initializer_list<QWidget*>{lblBox, lblVisits, lstBox, lblAlarms, lstAlarms, lblBar,
                                                      txtBar, lblDesc})
        layout->addWidget(w);
    layout->addWidget(txtBox, 1);
    auto* buttons = new QHBoxLayout;
    const char* captions[] = {"Refresh", "Remove", "Remove and Save", "Remove all Orphans"};
    for (int i = 0; i < 4; ++i) {
        cmdBox[i] = new QPushButton(Translate(QString::fromLatin1(captions[i])), central);
        buttons->addWidget(cmdBox[i], 1);
    }
    layout->addLayout(buttons);
    AddCaptureMenu(this);
    cmdBox[1]->setEnabled(false);
    cmdBox[2]->setEnabled(false);
    cmdBox[3]->setVisible(gOrbelMode || IsSourceRun());
    BarcodeEditability();
    RestoreFormPosition(this);
    connect(cmdBox[0], &QPushButton::clicked, this, [this] { Refresh(); });
    connect(cmdBox[1], &QPushButton::clicked, this, [this] { Remove(false); });
    connect(cmdBox[2], &QPushButton::clicked, this, [this] { Remove(true); });
    connect(cmdBox[3], &QPushButton::clicked, this, [this] { RemoveAllOrphans(); });
    // textChanged also fires when the program sets the text, so the handler writes to the basket
    // only while filling_ is off. Each keystroke is stored at once; there is no separate save
    // step.
    connect(txtBar, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (clsBasket* b = Basket(); b && !filling_) b->Barcode = text;
    });
    connect(txtBox, &QPlainTextEdit::textChanged, this, [this] {
        if (clsBasket* b = Basket(); b && !filling_) b->Description = txtBox->toPlainText();
    });
    // A basket leaving the line, or unloaded and kept as an empty carrier, closes its window.
    const auto closeOn = [this](clsBasket& b) {
        if (&b == Basket()) close();
    };
    removed_ = gBasketLabelRemoved.Connect(closeOn, QStringLiteral("records"));
    unloading_ = gBasketUnloading.Connect(closeOn, QStringLiteral("records"));
}

frmBasket::~frmBasket() {
    // Both handlers capture this window. Left connected, the next basket event would call into a
    // destroyed object.
    gBasketLabelRemoved.Disconnect(removed_);
    gBasketUnloading.Disconnect(unloading_);
}

clsBasket* frmBasket::Basket() const {
    return dynamic_cast<clsBasket*>(basket_.get());
}

// Makes the barcode field read-only while the main window has a visible mnuBarcodes item; without
// a main window or that item it stays editable. SetBasket calls this again, so an open window
// follows a change of the menu at its next fill.
void frmBasket::BarcodeEditability() {
    const MainWindowHost* main = gMainWindowHost();
    const QAction* barcode = main ? main->Item(QStringLiteral("mnuBarcodes")) : nullptr;
    txtBar->setReadOnly(barcode && barcode->isVisible());
}

void frmBasket::SetBasket(clsBasket* basket) {
    basket_ = ObjectRef<WeakTarget>(basket);
    if (!basket) {
        // Without a basket only the two removal buttons change; the texts and lists keep what they
        // last showed.
        cmdBox[1]->setEnabled(false);
        cmdBox[2]->setEnabled(false);
        return;
    }
    // The setters below emit textChanged. The flag stops those handlers from storing the displayed
    // text, which may have the codes put in front, as the basket's own description.
    filling_ = true;
    QString description = basket->Description;
    // Codes missing from the description are put in front of it without a separator: codes "A1"
    // and description "fragile" show as "A1fragile". Once the user edits the text, all of it is
    // stored, so the next fill finds the codes there and does not add them twice.
    if (!description.contains(basket->CodesInBasket)) description = basket->CodesInBasket + description;
    txtBox->setPlainText(description);
    txtBar->setText(basket->Barcode);
    filling_ = false;
    lblBox->setText(BasketDetailsText(*basket));
    const bool removable = BasketRemovable(*basket);
    cmdBox[1]->setEnabled(removable);
    cmdBox[2]->setEnabled(removable);
    const QStringList alarms = BasketAlarmLines(*basket);
    lstAlarms->clear();
    lstAlarms->addItems(alarms);
    lstAlarms->setEnabled(!alarms.isEmpty());
    lblAlarms->setEnabled(!alarms.isEmpty());
    const QStringList visits = BasketVisitLines(*basket);
    lstBox->clear();
    lstBox->addItems(visits);
    lstBox->setEnabled(!visits.isEmpty());
    lblVisits->setEnabled(!visits.isEmpty());
    icon_ = BasketIconName(*basket);
    setWindowIcon(BasketIcon(icon_));
    // The basket's number (its name already begins with the word).
    setWindowTitle(Translate(QStringLiteral("Basket")) + ' ' + QString::number(basket->Index()));
    BarcodeEditability();
}

void frmBasket::Refresh() {
    SetBasket(Basket());
    cmdBox[1]->setEnabled(true);
}

void frmBasket::Remove(bool save) {
    // The basket must be read before the window closes, because closeEvent drops the reference and
    // Basket() would then give null.
    RemoveBasketFromLine(Basket(), save);
    close();
}

void frmBasket::RemoveAllOrphans() {
    RemoveAllOrphanBaskets();
}

void frmBasket::closeEvent(QCloseEvent* event) {
    // From here on Basket() is null, so late text changes write nowhere and a removal signal no
    // longer matches this window.
    basket_ = ObjectRef<WeakTarget>();
    SaveFormPosition(this);
    QMainWindow::closeEvent(event);
}

// Keys come here only when the focused child did not take them: Return in the multi-line
// description starts a new line instead of closing the window.
void frmBasket::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        close();
        return;
    case Qt::Key_F1:
        ShowHelpTopic(QStringLiteral("basket colors.htm"));
        return;
    default:
        QMainWindow::keyPressEvent(event);
    }
}

// Keeps one visible window per basket: a top-level window that already shows it is refilled,
// raised and returned, and only otherwise is a new one made. A null basket opens nothing and
// returns null.
frmBasket* ShowBasketWindow(clsBasket* basket, QWidget* owner) {
    if (!basket) return nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* open = dynamic_cast<frmBasket*>(w); open && open->Basket() == basket && open->isVisible()) {
            open->SetBasket(basket);
            open->raise();
            return open;
        }
    auto* window = new frmBasket(owner);
    window->SetBasket(basket);
    window->show();
    return window;
}

void RefreshConveyorBaskets(MainWindowHost& main, clsPosition* position) {
    const QString name = QStringLiteral("mnuBasket");
    std::vector<clsBasket*> baskets;
    // Only an oven lists its baskets; another type of position, or none, leaves the list empty and
    // so brings up the entry with index 0.
    if (position && position->Typ() == QLatin1String("Oven")) baskets = BasketsOn(position);
    QAction* none = main.Item(MenuArrayId(name, 0));
    if (none) none->setVisible(baskets.empty());
    // The menu states are recomputed at every selection: a list that is and stays empty is left.
    if (baskets.empty() && !main.Item(MenuArrayId(name, 1))) return;
    MainWindowHost* host = &main;
    main.RebuildMenuArray(name, QStringLiteral("mnuConveyorBaskets"), static_cast<int>(baskets.size()),
                          [&baskets, &name, host](QAction* a, int i) {
                              // Menu entries count from 1 because index 0 is the entry for an
                              // empty list: with three baskets, entries 1, 2 and 3 read elements
                              // 0, 1 and 2.
                              clsBasket* basket = baskets[static_cast<std::size_t>(i - 1)];
                              a->setText(ConveyorBasketCaption(*basket));
                              a->setData(basket->Index());
                              a->setVisible(true);
                              // The command stays in the menu after this call, so it keeps a
                              // reference instead of the raw basket pointer.
                              const ObjectRef<WeakTarget> shown(basket);
                              host->SetCommand(MenuArrayId(name, i), [shown] {
                                  ShowBasket(dynamic_cast<clsBasket*>(shown.get()));
                              });
                          });
}

// --- residence times and alarms ----------------------------------------------------------------

frmResidenceAlarms::frmResidenceAlarms(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmResidenceAlarms"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Translate(QStringLiteral("Define Residence Times and Alarms for Basket Codes")));
    area_ = new QWidget(this);
    vscrl = new QScrollBar(Qt::Vertical, this);
    cmdOK = new QPushButton(Translate(QStringLiteral("OK")), this);
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, [this] { accept(); });
    // The cells are not in a scroll area; scrolling places each of them anew.
    connect(vscrl, &QScrollBar::valueChanged, this, [this] { LayOut(); });
    // "Tools": the grid built again, and the window's font chosen (then the grid built again).
    bar_ = new QMenuBar(this);
    mnuTools = bar_->addMenu(Translate(QStringLiteral("Tools")));
    mnuRefresh = mnuTools->addAction(Translate(QStringLiteral("Refresh")));
    mnuRefresh->setShortcut(QKeySequence(QStringLiteral("Ctrl+R")));
    connect(mnuRefresh, &QAction::triggered, this, [this] { Rebuild(); });
    mnuFont = mnuTools->addAction(Translate(QStringLiteral("Font")));
    mnuFont->setShortcut(QKeySequence(QStringLiteral("Ctrl+F")));
    connect(mnuFont, &QAction::triggered, this, [this] {
        if (ChooseFormFont(this)) Rebuild();
    });
    // The keys work wherever the focus is in the window, as the menu's own would.
    addAction(mnuRefresh);
    addAction(mnuFont);
    resize(900, 500);
    RestoreFormPosition(this);
    Rebuild();
}

void frmResidenceAlarms::Rebuild() {
    for (QLabel* c : cells_)
        delete c;
    cells_.clear();
    // The framed label was among those just deleted, and the next pointer entry would otherwise
    // change the frame of a dead object.
    framed_ = nullptr;
    // The font chosen for the window, the cells' too.
    RestoreFormFont(this);
    for (const ResidenceCell& cell : BuildResidenceGrid()) {
        auto* label = new QLabel(cell.text, area_);
        label->setProperty("tag", cell.tag);
        label->setAutoFillBackground(true);
        if (cell.bold) {
            QFont f = label->font();
            f.setBold(true);
            f.setUnderline(true);
            label->setFont(f);
        }
        // A tag starting with a letter other than K marks a value cell. The same test decides
        // which cells can be clicked and framed.
        if (cell.tag.at(0).isLetter() && cell.tag.at(0) != QLatin1Char('K'))
            label->setAlignment(Qt::AlignCenter);
        label->setProperty("differs", cell.differs);
        label->setMouseTracking(true);
        // A QLabel has no clicked signal, so the dialog watches the label's mouse events itself.
        label->installEventFilter(this);
        cells_.push_back(label);
    }
    Colour();
    // Labels added to a parent already on screen stay hidden until shown, which LayOut does
    // through setVisible.
    LayOut();
}

QLabel* frmResidenceAlarms::Cell(const QString& tag) const {
    for (QLabel* c : cells_)
        if (c->property("tag").toString() == tag) return c;
    return nullptr;
}

// Paints cells marked as differing from their default yellow and the others white. The palette
// color shows only because Rebuild turned on autoFillBackground for each label.
void frmResidenceAlarms::Colour() {
    for (QLabel* c : cells_) {
        QPalette p = c->palette();
        p.setColor(QPalette::Window,
                   c->property("differs").toBool() ? QColor(255, 255, 0) : QColor(Qt::white));
        c->setPalette(p);
    }
}

void frmResidenceAlarms::LayOut() {
    const int gap = 50 / kTwip;
    const int scrollWidth = vscrl->sizeHint().width();
    const int buttonHeight = cmdOK->sizeHint().height();
    const int top = bar_->sizeHint().height();
    bar_->setGeometry(0, 0, width(), top);
    area_->setGeometry(0, top, width() - scrollWidth, height() - top - buttonHeight - 2 * gap);
    const int columnWidth = (width() - scrollWidth) / 5 - gap;
    const int rowHeight = fontMetrics().height() + 2;
    // Rounds up, so a partly filled last row counts: 12 cells give (12 + 4) / 5 = 3 rows.
    const int rows = static_cast<int>((cells_.size() + 4) / 5);
    const int visibleRows = std::max(1, area_->height() / rowHeight);
    vscrl->setGeometry(width() - scrollWidth, top, scrollWidth, height() - top);
    vscrl->setMaximum(rows);
    // Once scrolled, the bar stays even if the rows would now fit; otherwise the user could not
    // get back to the top.
    vscrl->setVisible(rows > visibleRows || vscrl->value() > 0);
    const int first = vscrl->value();
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        // Rows scrolled past get negative numbers: with first = 2, cell 7 lies in row 1 - 2 = -1,
        // column 2, and is hidden below. Rows beyond the lower edge need no such test, as area_
        // clips them.
        const int row = static_cast<int>(i / 5) - first;
        const int column = static_cast<int>(i % 5);
        cells_[i]->setGeometry(column * (columnWidth + gap), row * rowHeight, columnWidth, rowHeight);
        // A value too wide for its column keeps its beginning (the label of a default) in sight.
        const QString tag = cells_[i]->property("tag").toString();
        if (!tag.isEmpty() && tag.at(0).isLetter() && tag.at(0) != QLatin1Char('K'))
            cells_[i]->setAlignment(cells_[i]->fontMetrics().horizontalAdvance(cells_[i]->text()) >
                                            columnWidth
                                        ? Qt::AlignLeft | Qt::AlignVCenter
                                        : Qt::AlignCenter);
        cells_[i]->setVisible(row >= 0);
    }
    const int buttonWidth = cmdOK->sizeHint().width();
    cmdOK->setGeometry(width() * 8 / 10 - buttonWidth / 2, height() - buttonHeight - gap, buttonWidth,
                       buttonHeight);
}

void frmResidenceAlarms::ClickCell(const QString& tag) {
    QLabel* cell = Cell(tag);
    if (!cell || tag.isEmpty() || !tag.at(0).isLetter() || tag.at(0) == QLatin1Char('K')) return;
    const QChar letter = tag.at(0);
    const int dash = tag.indexOf(QLatin1Char('-'));
    // A tag is a letter, the position's key and, for a single code, a dash and its number: "B12-3"
    // gives key 12 and code 3, while "B12" gives key 12 and code 0, the default. Without a dash
    // the length -1 takes the rest of the tag.
    const long key = tag.mid(1, dash < 0 ? -1 : dash - 1).toLong();
    auto* position = dynamic_cast<clsPosition*>(gNodes().FindByKey(QString::number(key) + 'K'));
    if (!position) return;
    const int code = dash < 0 ? 0 : tag.mid(dash + 1).toInt();
    // A default's cell has a label before its time, so only the last eight characters, the length
    // of hh:mm:ss, are offered for editing.
    const QString shown = dash < 0 ? cell->text().right(8) : cell->text();
    const std::optional<QString> answer = InputBoxEx(ResidencePrompt(letter, code), position->Text(), shown);
    if (!answer) return;
    const ResidenceAnswer read = ReadResidenceAnswer(*answer);
    if (read.kind == ResidenceAnswer::BadFormat) {
        MsgBox(Translate(QStringLiteral("Valid timestring format is 'hh:mm:ss'!")) + QStringLiteral("\r\n") +
                   position->Text(),
               MsgButtons::OK, MsgIcon::Exclamation, windowTitle());
        return;
    }
    if (read.kind != ResidenceAnswer::Seconds) return;
    SetResidenceValue(*position, letter, code, read.seconds);
    // Code 0 is the value the other codes are compared with, so changing it can alter the marks of
    // several cells, and the whole grid is built again.
    if (code == 0) {
        Rebuild();
        return;
    }
    // The text is read back from the position, so the cell shows what was stored, not what was
    // typed.
    cell->setText(SecondsToHMS(ResidenceValue(*position, letter, code)));
    cell->setProperty("differs",
                      ResidenceValue(*position, letter, code) != ResidenceValue(*position, letter, 0));
    Colour();
}

bool frmResidenceAlarms::eventFilter(QObject* watched, QEvent* event) {
    auto* cell = qobject_cast<QLabel*>(watched);
    if (cell && event->type() == QEvent::MouseButtonRelease) {
        ClickCell(cell->property("tag").toString());
        return true;
    }
    if (cell && event->type() == QEvent::Enter) {
        const QString tag = cell->property("tag").toString();
        // The frame moves only when the pointer enters another value cell; it stays on the last
        // one when the pointer leaves or passes over a heading.
        if (!tag.isEmpty() && tag.at(0).isLetter() && tag.at(0) != QLatin1Char('K') && cell != framed_) {
            if (framed_) framed_->setFrameShape(QFrame::NoFrame);
            cell->setFrameShape(QFrame::Box);
            framed_ = cell;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmResidenceAlarms::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (isVisible()) LayOut();
}

// Accepting and rejecting a QDialog both end here, so the window's position is saved whichever way
// it is closed.
void frmResidenceAlarms::done(int result) {
    SaveFormPosition(this);
    QDialog::done(result);
}

} // namespace orbel
