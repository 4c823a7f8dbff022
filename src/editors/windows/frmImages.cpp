/*
 * Pairs object types with picture files and keeps the pairs in gDefaultImages. The constructor
 * builds the widgets, reads types and pictures through LoadImageLists, then adds a row for each
 * stored definition. Rows carry hidden keys, and a click in one list uses them to find the
 * matching rows in the others. Add and Remove work on the current rows and change the table and
 * lstDefs together. Positions come from Arrange instead of a Qt layout, with the height of the
 * upper lists taken from a stored percentage that dragging the divider rewrites.
 */
#include "editors/windows/frmImages.h"

#include "model/objects/DefaultLooks.h"
#include "model/objects/ModelTree.h"
#include "platform/ErrorGuard.h"
#include "platform/Prompter.h"
#include "platform/SettingsStore.h"
#include "shell/HelpService.h"
#include "shell/SymbolImages.h"
#include "shell/Translate.h"
#include "shell/windows/Capture.h"
#include "shell/windows/FormHelpers.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QImageReader>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QTreeWidget>
#include <cmath>

namespace orbel {

namespace {

const QString kDivisorSection = QStringLiteral("Options");
const QString kDivisorKey = QStringLiteral("Divisor Images");
// What the key holds depends on the list: the untranslated type in lstObjs, the file name with its
// suffix in lstImgs, and "type/class" in lstDefs.
constexpr int kKeyRole = Qt::UserRole;     // item key
constexpr int kTagRole = Qt::UserRole + 1; // lstObjs: the class

// Turns null by itself once the window is deleted, so ShowDefaultImages can test it without any
// clean-up on closing.
QPointer<frmImages> shownImages;

QTreeWidget* MakeList(QWidget* parent, const char* name, const QStringList& headers) {
    auto* list = new QTreeWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setRootIsDecorated(false);
    list->setColumnCount(static_cast<int>(headers.size()));
    QStringList texts;
    for (const QString& h : headers)
        texts << Translate(h);
    list->setHeaderLabels(texts);
    list->header()->setSectionsClickable(true);
    return list;
}

// Returns the first row whose key matches regardless of case, or nullptr. It compares the hidden
// key and not the shown text, so translated captions and sorting do not affect it.
QTreeWidgetItem* ItemOfKey(QTreeWidget* list, const QString& key) {
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->data(0, kKeyRole).toString().compare(key, Qt::CaseInsensitive) == 0)
            return list->topLevelItem(i);
    return nullptr;
}

// The icon of a picture's base name, taken into the tree's image list when it is new.
QIcon IconOf(const QString& baseName, const QString& file) {
    // A name that already has an icon is answered here without reading the file. Otherwise the
    // picture is decoded, registered under the base name and looked up again.
    QIcon icon = SymbolIcon(baseName);
    if (!icon.isNull() || file.isEmpty()) return icon;
    QImageReader reader(file);
    const QImage image = reader.read();
    if (image.isNull()) return {}; // not a picture: no icon
    AddSymbolPicture({baseName, QStringLiteral("Symbol for Graphical Interface"), image});
    return SymbolIcon(baseName);
}

// Gives the share of the height above the divider as a fraction. Text that is not a number, and
// values outside the open range 0 to 100, fall back to 0.67: "40" gives 0.4, while "0" and "100"
// both give 0.67.
double StoredDivisor() {
    bool ok = false;
    const double v = GetSetting(kDivisorSection, kDivisorKey, QStringLiteral("67")).toDouble(&ok);
    return ok && v > 0 && v < 100 ? v / 100.0 : 0.67;
}

} // namespace

frmImages::frmImages(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmImages"));
    setWindowTitle(Translate(QStringLiteral("Images")));
    resize(640, 480);
    menuBar = new QMenuBar(this);
    QMenu* options = menuBar->addMenu(Translate(QStringLiteral("Options")));
    mnuFont = options->addAction(Translate(QStringLiteral("Font")));
    mnuFont->setObjectName(QStringLiteral("mnuFont"));
    mnuFont->setShortcut(QKeySequence(QStringLiteral("Ctrl+F")));
    mnuSort = options->addAction(Translate(QStringLiteral("Sort Colums")));
    mnuSort->setObjectName(QStringLiteral("mnuSort"));
    QMenu* tools = menuBar->addMenu(Translate(QStringLiteral("Tools")));
    mnuWhole = tools->addAction(Translate(QStringLiteral("Print/Save Whole Screen")));
    mnuWhole->setObjectName(QStringLiteral("mnuWhole"));
    mnuWhole->setShortcut(QKeySequence(QStringLiteral("Ctrl+F9")));
    mnuCapture = tools->addAction(Translate(QStringLiteral("Print/Save Active Screen")));
    mnuCapture->setObjectName(QStringLiteral("mnuCapture"));
    mnuCapture->setShortcut(QKeySequence(QStringLiteral("F9")));
    // Adding the actions to the dialog as well binds their shortcuts to the window itself. mnuSort
    // has no shortcut and is left out.
    for (QAction* a : {mnuFont, mnuWhole, mnuCapture})
        addAction(a);

    lstObjs = MakeList(this, "lstObjs", {QStringLiteral("Object"), QStringLiteral("Type")});
    lstImgs = MakeList(this, "lstImgs", {QStringLiteral("Images"), QStringLiteral("Type")});
    lstDefs = MakeList(this, "lstDefs",
                       {QStringLiteral("Images"), QStringLiteral("Object Type"), QStringLiteral("Object")});
    imgBox = new QLabel(this);
    imgBox->setObjectName(QStringLiteral("imgBox"));
    lblDrag = new QLabel(this);
    lblDrag->setObjectName(QStringLiteral("lblDrag"));
    lblDrag->setFixedHeight(6);
    lblDrag->setCursor(Qt::SizeVerCursor);
    lblDrag->setFrameStyle(QFrame::Panel | QFrame::Raised);
    // The label has no signal for dragging, so its mouse events are picked up in eventFilter.
    lblDrag->installEventFilter(this);
    cmdAdd = new QPushButton(Translate(QStringLiteral("Add")), this);
    cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
    cmdRem = new QPushButton(Translate(QStringLiteral("Remove")), this);
    cmdRem->setObjectName(QStringLiteral("cmdRem"));

    connect(cmdAdd, &QPushButton::clicked, this, [this] { Guard("cmdAdd", [this] { Add(); }); });
    connect(cmdRem, &QPushButton::clicked, this, [this] { Guard("cmdRem", [this] { Remove(); }); });
    // itemClicked comes from the mouse and not from setCurrentItem, so the three selection
    // handlers can set rows in each other's lists without calling one another in a loop.
    connect(lstObjs, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* i) { SelectObject(i); });
    connect(lstImgs, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* i) { SelectImage(i); });
    connect(lstDefs, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* i) { SelectDefinition(i); });
    for (QTreeWidget* list : {lstObjs, lstImgs}) {
        connect(list, &QTreeWidget::itemDoubleClicked, this, [this] { Guard("Add", [this] { Add(); }); });
    }
    for (QTreeWidget* list : {lstObjs, lstImgs, lstDefs})
        connect(list->header(), &QHeaderView::sectionClicked, this,
                [list](int column) { SortListViewByColumn(list, column); });
    connect(mnuSort, &QAction::triggered, this, [this] {
        MsgBox(Translate(QStringLiteral("Click on the column heading to sort!")), MsgButtons::OK,
               MsgIcon::Information, mnuSort->text());
    });
    connect(mnuFont, &QAction::triggered, this, [this] {
        if (auto font = ChooseFormFont(lstObjs)) {
            lstObjs->setFont(*font);
            lstImgs->setFont(*font);
            lstDefs->setFont(*font);
        }
    });
    connect(mnuWhole, &QAction::triggered, this, [] { CaptureForm(nullptr); });
    connect(mnuCapture, &QAction::triggered, this, [this] { CaptureForm(this); });
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this,
            [] { ShowHelpTopic(QStringLiteral("Display Menu.htm#DefaultImagesObjects")); });
    for (int key : {int(Qt::Key_Return), int(Qt::Key_Enter)}) {
        auto* enter = new QShortcut(QKeySequence(key), this);
        connect(enter, &QShortcut::activated, this, &QWidget::close);
    }

    // Has to run before the definitions are added: reading the folder registers the pictures'
    // icons, which SymbolIcon(base) then finds for the rows of lstDefs.
    LoadImageLists();
    for (const auto& [key, entry] : gDefaultImages.Entries()) {
        const QString file = DefaultLookList::ValueOf(entry);
        if (file.isEmpty()) continue; // a removed definition
        const QString base = QFileInfo(file).completeBaseName();
        // The key is cut at its last slash, so a type may contain slashes itself: "A/B/Position"
        // gives the type "A/B" and the class "Position".
        auto* item = new QTreeWidgetItem(lstDefs, {base, key.section('/', 0, -2), key.section('/', -1)});
        item->setData(0, kKeyRole, key);
        item->setIcon(0, SymbolIcon(base));
    }
    // The restored size must be in place before Arrange, which computes the geometry from width()
    // and height().
    RestoreFormPosition(this);
    Arrange();
}

// Fills lstObjs from the types that a temporary object of each class reports, and lstImgs from the
// images folder. The shown texts of the types are translated, but the roles keep the raw names, so
// keys stay the same in every language.
void frmImages::LoadImageLists() {
    lstObjs->clear();
    for (const char* cls : {"Position", "Control Panel", "Accessory", "User Object"}) {
        const QString className = QString::fromLatin1(cls);
        // The object serves just to ask for its types and is destroyed at the end of the pass. A
        // class that cannot be created adds no rows.
        std::unique_ptr<ModelObject> probe = CreateObjectOfClass(className);
        if (!probe) continue;
        for (const QString& type : probe->Types()) {
            auto* item = new QTreeWidgetItem(lstObjs, {Translate(className), Translate(type)});
            item->setData(0, kKeyRole, type);
            item->setData(0, kTagRole, className);
            item->setIcon(0, SymbolIcon(className));
        }
    }
    lstImgs->clear();
    const QDir folder(DefaultImagesFolder());
    if (!folder.exists()) return;
    static const QString kinds = QStringLiteral("ico gif jpg bmp");
    for (const QFileInfo& f : folder.entryInfoList(QDir::Files, QDir::Name)) {
        const QString ext = f.suffix().toLower();
        // The suffix is compared in lower case, so "PUMP.BMP" is listed. Files with other
        // suffixes, "jpeg" among them, are skipped.
        if (ext.isEmpty() || !kinds.split(' ').contains(ext)) continue;
        auto* item = new QTreeWidgetItem(lstImgs, {f.completeBaseName(), f.suffix().toUpper()});
        // The full file name is the value Add stores in the table, and the selection handlers look
        // for it here again.
        item->setData(0, kKeyRole, f.fileName());
        item->setIcon(0, IconOf(f.completeBaseName(), f.filePath()));
    }
}

// Shows what is defined for the clicked type. If a definition exists, its row and its picture
// become current, so a replacement picture has to be chosen after the type. Without a definition
// the picture list keeps its current row.
void frmImages::SelectObject(QTreeWidgetItem* item) {
    if (!item) return;
    lstObjs->setCurrentItem(item);
    const QString key = item->data(0, kKeyRole).toString() + '/' + item->data(0, kTagRole).toString();
    QTreeWidgetItem* def = ItemOfKey(lstDefs, key);
    if (!def) {
        // Clearing the current row as well as the selection matters, because Remove takes the
        // current row and would otherwise delete the definition of another type.
        lstDefs->clearSelection();
        lstDefs->setCurrentItem(nullptr);
        return;
    }
    lstDefs->setCurrentItem(def);
    const auto file = gDefaultImages.Value(key.section('/', 0, -2), key.section('/', -1));
    if (QTreeWidgetItem* img = file ? ItemOfKey(lstImgs, *file) : nullptr) lstImgs->setCurrentItem(img);
}

// Loads the picture into the preview. A file that is gone or cannot be decoded leaves the earlier
// preview in place.
void frmImages::SelectImage(QTreeWidgetItem* item) {
    if (!item) return;
    lstImgs->setCurrentItem(item);
    // The two parts are joined without a separator, so the folder's path has to end in one.
    const QString file = DefaultImagesFolder() + item->data(0, kKeyRole).toString();
    if (QFileInfo(file).isFile()) {
        QImageReader reader(file);
        const QImage image = reader.read();
        if (!image.isNull()) {
            imgBox->setPixmap(QPixmap::fromImage(image));
            imgBox->adjustSize();
        }
    }
    // The label has taken the size of the new picture and must be centred again.
    Arrange();
}

// Works back from a definition to its picture and its type. A definition whose file is no longer
// in the folder still selects the type but leaves picture and preview alone.
void frmImages::SelectDefinition(QTreeWidgetItem* item) {
    if (!item) return;
    lstDefs->setCurrentItem(item);
    const QString key = item->data(0, kKeyRole).toString();
    const auto file = gDefaultImages.Value(key.section('/', 0, -2), key.section('/', -1));
    QTreeWidgetItem* img = file ? ItemOfKey(lstImgs, *file) : nullptr;
    if (img) {
        lstImgs->setCurrentItem(img);
        lstImgs->scrollToItem(img);
    }
    for (int i = 0; i < lstObjs->topLevelItemCount(); ++i) {
        QTreeWidgetItem* o = lstObjs->topLevelItem(i);
        // ItemOfKey cannot be used here: the key role of lstObjs holds the type alone, and the
        // class must be joined to it before comparing.
        if ((o->data(0, kKeyRole).toString() + '/' + o->data(0, kTagRole).toString())
                .compare(key, Qt::CaseInsensitive) == 0) {
            lstObjs->setCurrentItem(o);
            break;
        }
    }
    if (img) SelectImage(img);
}

// Needs a current row in both upper lists and does nothing otherwise. It is also reached by a
// double-click there, where the first click has already run the selection handler.
void frmImages::Add() {
    QTreeWidgetItem* img = lstImgs->currentItem();
    QTreeWidgetItem* obj = lstObjs->currentItem();
    if (!img || !obj) return;
    const QString type = obj->data(0, kKeyRole).toString(), cls = obj->data(0, kTagRole).toString();
    const QString key = type + '/' + cls;
    const QString file = img->data(0, kKeyRole).toString();
    QTreeWidgetItem* def = ItemOfKey(lstDefs, key);
    // A type that already has a definition keeps its row, and just the picture's name and icon
    // change below. This keeps lstDefs at one row per key, as in the table.
    if (!def) {
        def = new QTreeWidgetItem(lstDefs, {img->text(0), type, cls});
        def->setData(0, kKeyRole, key);
    }
    def->setText(0, img->text(0));
    def->setIcon(0, img->icon(0));
    // One entry per type and class: the old picture's entry is replaced in place.
    gDefaultImages.Set(type, cls, file);
    lstDefs->setCurrentItem(def);
}

void frmImages::Remove() {
    QTreeWidgetItem* def = lstDefs->currentItem();
    if (!def) return;
    const QString key = def->data(0, kKeyRole).toString();
    gDefaultImages.Remove(key.section('/', 0, -2), key.section('/', -1));
    // Deleting the item also takes it out of the tree. The key was copied beforehand and the table
    // is already updated.
    delete def;
}

// Stores the divider as a percentage of the height below the menu, so it keeps its proportion when
// the window is resized. With 450 pixels of inner height, a drop at 300 gives 66.7 and is stored
// as 67.
void frmImages::DropDivider(int y) {
    const int inner = std::max(1, height() - menuBar->sizeHint().height());
    const int percent = static_cast<int>(std::nearbyint(100.0 * y / inner));
    // The limits match what StoredDivisor accepts. A stored 0 or 100 would be rejected there, and
    // the divider would jump back to 67 percent.
    SaveSetting(kDivisorSection, kDivisorKey, QString::number(std::clamp(percent, 1, 99)));
    Arrange();
}

// Follows a drag on the divider from press to release. The label stays where it is meanwhile and
// moves when DropDivider arranges the window again.
bool frmImages::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lblDrag) {
        if (event->type() == QEvent::MouseButtonPress) dragging_ = true;
        if (event->type() == QEvent::MouseButtonRelease && dragging_) {
            dragging_ = false;
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // The mouse position is relative to the label. It is mapped to the dialog and reduced
            // by the menu's height, which gives the inner height DropDivider expects.
            const int y = lblDrag->mapTo(this, mouse->position().toPoint()).y() - menuBar->sizeHint().height();
            Guard("lblDrag", [&] { DropDivider(y); });
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Places the children from the current size and the stored divisor. For a height of 480 with a
// menu of 22, H is 458 and U is 306 at 0.67, so the divider sits at 328. With a 6 pixel divider
// and 24 pixel buttons, lstDefs gets 458 - 24 - 312 - 7 = 115 pixels.
void frmImages::Arrange() {
    const int top = menuBar->sizeHint().height();
    const int W = width(), H = height() - top;
    const int U = static_cast<int>(StoredDivisor() * H);
    lstObjs->setGeometry(0, top, W / 2, U);
    // Taking the rest instead of W / 2 gives the odd pixel to the right list, so no gap remains at
    // the edge.
    lstImgs->setGeometry(W / 2, top, W - W / 2, U);
    lblDrag->setGeometry(0, top + U, static_cast<int>(0.7 * W), lblDrag->height());
    const int hButton = cmdAdd->sizeHint().height();
    const int defsTop = U + lblDrag->height();
    // With the divider far down the remaining height would be negative, so it stops at zero.
    lstDefs->setGeometry(0, top + defsTop, static_cast<int>(0.7 * W), std::max(0, H - hButton - defsTop - 7));
    cmdAdd->setGeometry(3, top + H - hButton - 3, W / 3 - 3, hButton);
    cmdRem->setGeometry(W - W / 3 - 3, top + H - hButton - 3, W / 3 - 3, hButton);
    const int areaLeft = static_cast<int>(0.7 * W);
    // Centres the preview in the area to the right of lstDefs. A picture larger than the area
    // extends past it equally on both sides.
    imgBox->move(areaLeft + (W - areaLeft - imgBox->width()) / 2, top + U + (H - U - imgBox->height()) / 2);
    for (QTreeWidget* list : {lstObjs, lstImgs})
        for (int c = 0; c < 2; ++c)
            list->setColumnWidth(c, list->width() * 2 / 5);
    for (int c = 0; c < 3; ++c)
        lstDefs->setColumnWidth(c, lstDefs->width() * 2 / 7);
}

// Arrange touches the child widgets, so it must not run before they exist. The resize in the
// constructor is harmless because a hidden widget receives its resize event when it is shown.
void frmImages::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    Guard("frmImages_Resize", [this] { Arrange(); });
}

void frmImages::closeEvent(QCloseEvent* event) {
    SaveFormPosition(this);
    QDialog::closeEvent(event);
}

void ShowDefaultImages(QWidget* owner) {
    // Closing the old window first saves its position, which the constructor of the new one then
    // restores. The new window also reads the lists and definitions afresh.
    if (shownImages) shownImages->close();
    auto* w = new frmImages(owner);
    w->setAttribute(Qt::WA_DeleteOnClose);
    shownImages = w;
    w->show();
}

} // namespace orbel
