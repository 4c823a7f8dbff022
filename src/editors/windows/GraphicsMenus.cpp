/*
 * Runs the graphics, display and spacing entries of the main window's menus and ties them to the
 * layout, the object model and the main graphic. AttachGraphicsMenus keeps the window in gMain,
 * gives the menu ids their commands and fills the hooks through which other code asks for layout,
 * redrawing and menu states. A command then changes the selected object or the whole installation,
 * and those that affect placement have DefaultPositioning run again. AttachGraphicsMenus has to
 * follow AttachEditorViews, because it captures the graphic made there and replaces its redraw
 * hook.
 */
#include "editors/windows/GraphicsMenus.h"

#include "editors/GraphicShapes.h"
#include "editors/Layout.h"
#include "editors/Selection.h"
#include "editors/windows/EditorViews.h"
#include "editors/windows/MainGraphic.h"
#include "model/files/ProjectTextFile.h"
#include "model/installation/DisplayOptions.h"
#include "model/installation/GeneratorOptions.h"
#include "model/installation/NewInstallation.h"
#include "model/objects/DefaultLooks.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelHooks.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/ModelTree.h"
#include "model/objects/PositionIds.h"
#include "model/objects/clsAccessory.h"
#include "model/objects/clsInstallation.h"
#include "model/objects/clsMaintenance.h"
#include "model/objects/clsModule.h"
#include "model/objects/clsPosition.h"
#include "model/objects/clsRobot.h"
#include "model/queries/InstallationServices.h"
#include "platform/ErrorGuard.h"
#include "platform/Prompter.h"
#include "platform/SettingsStore.h"
#include "shell/Folders.h"
#include "shell/HookStatus.h"
#include "shell/MainMenuTree.h"
#include "shell/NumericInput.h"
#include "shell/ProjectSettings.h"
#include "shell/Translate.h"
#include "shell/UserSettings.h"
#include "shell/windows/FormHelpers.h"
#include "shell/windows/MainWindowHost.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QResizeEvent>
#include <cmath>

namespace orbel {

// One shared set of hooks, built on the first call and handed out by reference, so other code can
// assign its functions at any time. A hook may still be empty, so the commands below test it
// before calling.
GraphicsMenuHooks& gGraphicsMenuHooks() {
    static GraphicsMenuHooks hooks;
    return hooks;
}

namespace {

// Turns null by itself when the window is destroyed, which is why the helpers below test it
// instead of relying on the order of shutdown.
QPointer<MainWindowHost> gMain;

// Answers null without a main window, so callers treat a missing entry and a missing window alike.
QAction* Item(const QString& id) {
    return gMain ? gMain->Item(id) : nullptr;
}

// Falls back to the translated id when the entry doesn't exist, so message titles are not left
// without a text.
QString CaptionOf(const QString& id) {
    QAction* a = Item(id);
    return a ? a->text() : Translate(id);
}

// A missing entry counts as unchecked.
bool Checked(const QString& id) {
    QAction* a = Item(id);
    return a && a->isChecked();
}

// Inverts the entry's check mark; answers the new state.
bool Toggle(const QString& id) {
    QAction* a = Item(id);
    // With no entry nothing is inverted and the answer is false, which callers take as switched
    // off.
    if (!a) return false;
    a->setChecked(!a->isChecked());
    return a->isChecked();
}

void EnableControls() {
    if (gMain) gMain->EnableControls();
}

// The selected object, when the selected control belongs to one.
ModelObject* SelectedObject() {
    ModelObject* node = gCurrentNode.get();
    // The control has to be the node's own. If another control is selected, or none, the entries
    // acting on an object find nothing to change.
    if (!node || !gCurrentControl || node->Control() != gCurrentControl) return nullptr;
    return node;
}

// Packs the colour with red in the lowest byte, then green, then blue: red 255, green 128, blue 0
// gives 255 + 256 * 128 = 33023. Alpha is dropped. ColorOfCode is used for the way back.
std::int32_t ColorCode(const QColor& c) {
    return c.red() + 256 * c.green() + 65536 * c.blue();
}

// -- entries acting on the selected object ----------------------------------------------------

void mnuFront_Click(int pos) {
    // The caller passes 0 for the entry mnuFront and 1 for mnuBack.
    if (ModelObject* node = SelectedObject()) node->Zorder(pos);
}

void mnuVisible_Click() {
    ModelObject* node = SelectedObject();
    if (!node) return;
    // The mark is inverted only once an object is known, and its new state becomes the object's
    // visibility.
    node->SetVisible(Toggle(QStringLiteral("mnuVisible")));
}

// Serves two entries, mnuFixed and mnuFixedI; the id tells which of the two marks is inverted and
// read.
void mnuFixed_Click(const QString& id) {
    const bool fixed = Toggle(id);
    if (ModelObject* node = SelectedObject()) node->SetFixed(fixed);
    EnableControls();
}

void mnuBorder_Click() {
    QAction* a = Item(QStringLiteral("mnuBorder"));
    if (!a || !a->isEnabled()) return;
    const bool on = Toggle(QStringLiteral("mnuBorder"));
    ModelObject* node = SelectedObject();
    if (!node) return;
    // An accessory takes the border through its own setter. For other objects the control's field
    // is written directly, so GraphicChanged has to follow to announce the change.
    if (auto* acc = dynamic_cast<clsAccessory*>(node)) {
        acc->SetBorderstyle(on ? 1 : 0);
    } else if (GraphicControl* c = node->Control()) {
        c->BorderStyle = on ? 1 : 0;
        node->GraphicChanged();
    }
    EnableControls();
}

void mnuTransp_Click() {
    QAction* a = Item(QStringLiteral("mnuTransp"));
    if (!a || !a->isEnabled()) return;
    // Unlike mnuBorder_Click, this doesn't invert the mark: it is read as the state before the
    // change, and the style is derived from it.
    ModelObject* node = SelectedObject();
    if (!node) return;
    // Checked: the box was transparent and becomes opaque.
    const int style = a->isChecked() ? 1 : 0;
    if (auto* acc = dynamic_cast<clsAccessory*>(node)) {
        acc->SetBackstyle(style);
    } else if (GraphicControl* c = node->Control()) {
        c->BackStyle = style;
        node->GraphicChanged();
    }
    EnableControls();
}

// Cancelling the colour dialog leaves everything as it was. Answering No to the question about
// transparency still sets the colour and only keeps the background transparent.
void mnuColor_Click() {
    ModelObject* node = SelectedObject();
    if (!node) return;
    const std::optional<QColor> chosen = ChooseColor(ColorOfCode(node->Color()));
    if (!chosen) return;
    GraphicControl* c = node->Control();
    const bool lamp = node->Typ() == QLatin1String("Lamp");
    const bool robot = node->ClassName() == QLatin1String("Robot");
    // BackStyle 0 is the transparent state, in which a new fill colour would not show, hence the
    // question. Lamps and robots are never asked.
    if (c && c->BackStyle == 0 && !lamp && !robot &&
        MsgBox(Translate(QStringLiteral("Uncheck Transparent?")), MsgButtons::YesNo, MsgIcon::Question, node->Text()) ==
            MsgResult::Yes) {
        if (auto* acc = dynamic_cast<clsAccessory*>(node))
            acc->SetBackstyle(1);
        else
            c->BackStyle = 1;
    }
    node->SetColor(ColorCode(*chosen));
    // Covers both the colour and a BackStyle written directly to the control above, so it comes
    // after them.
    node->GraphicChanged();
    EnableControls();
}

void mnuActivated_Click() {
    auto* acc = dynamic_cast<clsAccessory*>(SelectedObject());
    if (!acc) return;
    // Changes only the stored colour for the activated state; the object's present colour stays,
    // and a cancelled dialog changes nothing.
    const std::optional<QColor> chosen = ChooseColor(ColorOfCode(acc->ActivatedColor));
    if (chosen) acc->ActivatedColor = ColorCode(*chosen);
}

void mnuImage_Click() {
    ModelObject* node = SelectedObject();
    if (!node) return;
    const QString title = Translate(QStringLiteral("Load an image for")) + QLatin1Char(' ') + node->Text() +
                          QStringLiteral(" (") + Translate(QStringLiteral("Cancel to remove image")) +
                          QLatin1Char(')');
    int filter = 0;
    const QString chosen =
        ChooseImageFile(title, InstallationPath() + QStringLiteral("/Images/") + node->Image(), filter);
    node->SetImage(chosen); // cancelling removes the picture, as the title says
    // Read back from the object rather than taken from the dialog, so the default below gets the
    // picture in the form the object keeps.
    const QString image = node->Image();
    // A removed picture ends here and leaves the default image for the type as it was.
    if (image.isEmpty()) return;
    // For these two types the picture also becomes the default image. "User Accessory" is filed
    // under the class "Accessory", while "User Object" serves as both type and class.
    for (const char* kind : {"User Accessory", "User Object"}) {
        const QString typ = QString::fromLatin1(kind);
        if (node->Typ() != typ) continue;
        const QString cls = typ == QLatin1String("User Accessory") ? QStringLiteral("Accessory") : typ;
        gDefaultImages.Set(typ, cls, image);
    }
    EnableControls();
}

// A checked entry means the picture keeps its own size. The label then shrinks or grows to the
// picture: a 600 by 400 image in a 900 by 900 label leaves a label of 600 by 400. Unchecked, the
// picture takes over the label's rectangle and is stretched to it.
void mnuStretch_Click() {
    const bool keepImageSize = Toggle(QStringLiteral("mnuStretch"));
    ModelObject* node = SelectedObject();
    if (!node || node->Image().isEmpty()) return;
    GraphicControl* c = node->Control();
    if (!c) return;
    c->Stretch = !keepImageSize;
    if (keepImageSize) {
        c->label.Width = c->image.Width;
        c->label.Height = c->image.Height;
    } else {
        c->image = c->label;
    }
    node->GraphicChanged();
    EnableControls();
}

void mnuRegisterActivation_Click() {
    auto* acc = dynamic_cast<clsAccessory*>(SelectedObject());
    if (!acc) return;
    // The new mark is stored as the accessory's ReportValues; without a selected accessory the
    // mark isn't touched.
    acc->ReportValues = Toggle(QStringLiteral("mnuRegisterActivation"));
}

// -- whole-installation entries ---------------------------------------------------------------

void mnuRemoveAccessories_Click() {
    if (MsgBox(Translate(QStringLiteral("Are you sure?")), MsgButtons::YesNo, MsgIcon::Question,
               CaptionOf(QStringLiteral("mnuRemoveAccessories"))) != MsgResult::Yes)
        return;
    // The objects are gathered before the first one is removed, so the model isn't changed while
    // it is being searched. References are kept instead of plain pointers because a removal may
    // take other objects with it.
    std::vector<ObjectRef<ModelObject>> doomed;
    for (ModelObject* i : GetInstruments())
        doomed.emplace_back(i);
    // Among the accessories only those of type Ultrasound and Infrared go along with the
    // instruments; other accessories stay.
    for (ModelObject* a : GetObjectsOfClass(QStringLiteral("Accessory"), nullptr, true))
        if (a->Typ() == QLatin1String("Ultrasound") || a->Typ() == QLatin1String("Infrared")) doomed.emplace_back(a);
    for (const auto& ref : doomed)
        if (ModelObject* o = ref.get()) o->Remove();
    EnableControls();
}

void mnuInstalationImage_Click() {
    if (gNodes().Count() == 0 || !gInstallation) return;
    int filter = 0;
    const QString chosen = ChooseImageFile(Translate(QStringLiteral("Select Image for Installation (Cancel for no Image)")),
                                           gInstallation->PicturePath(), filter);
    // Has to come before BackgroundSize is read below, since the window is fitted to the picture
    // just chosen. A cancelled dialog clears the path.
    gInstallation->SetPicturePath(chosen);
    if (!gMain) return;
    auto* splash = gMain->findChild<QLabel*>(QStringLiteral("imgSplash"));
    MainGraphic* graphic = gMainGraphic();
    const QSize picture = graphic ? graphic->BackgroundSize() : QSize();
    if (picture.isEmpty()) {
        // Without a picture the start picture comes back and the window lays itself out.
        if (splash) splash->show();
        // The size is the same before and after; the event is sent only to make the window run its
        // layout for a resize. sendEvent delivers it before returning, so an event on the stack is
        // enough.
        QResizeEvent resize(gMain->size(), gMain->size());
        QApplication::sendEvent(gMain, &resize);
        return;
    }
    // The window's inner area becomes the picture, framed by the view, and the status bar.
    QWidget* area = gMain->centralWidget();
    // The graphic can't be null here, because without one the size above would be empty and the
    // function would have returned.
    const int frame = 2 * graphic->frameWidth();
    const QSize wanted = picture + QSize(frame, frame);
    // Grows the window by what the inner area lacks, so menu and status bar keep their share. A
    // picture of 800 by 600 with a frame width of 1 wants 802 by 602; if the area is 700 by 500,
    // the window grows by 102 each way.
    gMain->resize(gMain->size() + (wanted - area->size()));
    if (splash) splash->hide();
}

void mnuDivisor_Click() {
    const QString caption = CaptionOf(QStringLiteral("mnuDivisor"));
    // The upper limit is the number of positions in the line, so with 12 positions 0 to 12 can be
    // entered, 0 meaning no division. A negative answer leaves the divisor and the layout alone.
    const int value = InputNumericValue(
        caption, 0, gLinePositions.Count(), gLineDivisor,
        Translate(QStringLiteral("Enter position number (not ID) where Cleaning Line is to be divided.")) +
            QStringLiteral("\r\n") + Translate(QStringLiteral("To remove division enter 0 (zero).")),
        1);
    if (value >= 0) {
        gLineDivisor = value;
        if (gMain) gMain->UpdateValueMenus();
        mnuAllObjects_Click();
    }
    // Stores the divisor in force, which is the old one when the input was negative.
    SaveSetting(QStringLiteral("Options"), QStringLiteral("Line Divisor"), QString::number(gLineDivisor));
}

void mnuMarkTransfer_Click() {
    // Inverted first, because the hook that reports whether transfer positions are to be marked
    // reads this same check mark.
    if (QAction* a = Item(QStringLiteral("mnuMarkTransfer"))) ToggleMenuOption(a);
    MarkTransferPositions();
}

void mnuPaintCoordinates_Click() {
    const bool on = Toggle(QStringLiteral("mnuPaintCoordinates"));
    if (auto& draw = gGraphicsMenuHooks().drawCoordinates) draw(on);
    if (!on) {
        if (MainGraphic* g = gMainGraphic()) g->ClearDrawings();
        if (auto& clear = gLayoutHooks().clearCoordinateLabels) clear();
        // The transfer marks are drawn on the same graphic that ClearDrawings has just emptied, so
        // they have to be brought up to date afterwards.
        MarkTransferPositions();
    }
}

void mnuActiveColors_Click() {
    const auto& hooks = gGraphicsMenuHooks();
    // The outputs are tested only if both hooks are set and showActivatedColors answers true.
    if (hooks.showActivatedColors && hooks.showActivatedColors() && hooks.testConnectedOutputs)
        hooks.testConnectedOutputs();
}

void Popup(const QString& menuId) {
    if (!gMain) return;
    // Brings the entries up to date before the menu is seen.
    gMain->EnableControls();
    QMenu* menu = gMain->Menu(menuId);
    if (!menu) return;
    // "Name" is the default entry of the object menus.
    const QString name = menuId == QLatin1String("mnuView")         ? QStringLiteral("mnuID")
                         : menuId == QLatin1String("mnuInstrument") ? QStringLiteral("mnuName")
                                                                     : QString();
    // Menus other than mnuView and mnuInstrument, such as mnuSpaces, get no default entry here.
    if (QAction* entry = name.isEmpty() ? nullptr : gMain->Item(name)) menu->setDefaultAction(entry);
    menu->popup(QCursor::pos());
}

// The two margin entries exclude each other; a gMargin of 0 leaves both unchecked.
void SetMarginChecks() {
    for (int i = 1; i <= 2; ++i)
        if (QAction* a = Item(MenuArrayId(QStringLiteral("mnuMargin"), i))) a->setChecked(gMargin == i);
}

} // namespace

void mnuAllObjects_Click() {
    // The background gets the graphic's present size first, converted from pixels to twips, so
    // that the positioning works with the current area. Without a graphic only the positioning
    // runs.
    if (MainGraphic* g = gMainGraphic())
        ResizeBackground(g->width() * kTwipsPerPixel, g->height() * kTwipsPerPixel);
    DefaultPositioning(true);
}

void mnuInvert_Click() {
    // Remembers which objects were fixed, so that exactly these are fixed again at the end and
    // others stay free. The references are tested at each use in case an object has gone in the
    // meantime.
    std::vector<ObjectRef<ModelObject>> fixed;
    for (ModelObject* n : gNodes().Nodes())
        if (Fixable(n) && n->Fixed()) fixed.emplace_back(n);
    if (!fixed.empty() &&
        MsgBox(Translate(QStringLiteral("All fixed position will be resetted and then fixed again")),
               MsgButtons::OKCancel, MsgIcon::Information, CaptionOf(QStringLiteral("mnuInvert"))) ==
            MsgResult::Cancel)
        return;
    // Fixed objects are released before the direction changes and the layout runs; otherwise they
    // would hold their places from the old direction.
    for (const auto& ref : fixed)
        if (ModelObject* o = ref.get()) o->SetFixed(false);
    SetRightToLeft(gRightToLeft == 0); // also the check mark and the robots' direction
    mnuAllObjects_Click();
    for (const auto& ref : fixed)
        if (ModelObject* o = ref.get()) o->SetFixed(true);
    // The layout has moved objects, so coordinates that are switched on are drawn anew.
    if (Checked(QStringLiteral("mnuPaintCoordinates")))
        if (auto& draw = gGraphicsMenuHooks().drawCoordinates) draw(true);
    EnableControls();
}

void mnuMargin_Click(int index) {
    const bool wasChecked = gMargin == index;
    // Choosing the margin already in force switches it off: with gMargin 2, index 2 gives 0, while
    // index 1 gives 1.
    gMargin = wasChecked ? 0 : index;
    SetMarginChecks();
    if (gMain) gMain->UpdateValueMenus();
    DefaultPositioning(true);
}

void mnuRemoveFixed_Click() {
    Fixation(false);
}

void mnuTransparent_Click() {
    const bool visibleNow = gPositionsVisible;
    // The title names the state the action leads to, so visible positions are announced as
    // "Invisible".
    const QString title = Translate(QStringLiteral("Basket Positions")) + QStringLiteral(" > ") +
                          Translate(visibleNow ? QStringLiteral("Invisible") : QStringLiteral("Visible"));
    if (MsgBox(Translate(QStringLiteral("This action affects all Basket Positions, including their Accessories and Liquids!")),
               MsgButtons::OKCancel, MsgIcon::Information, title) == MsgResult::Cancel)
        return;
    SetPositionsVisible(!visibleNow);
    // Read back after the setter, so the objects follow the shared setting rather than the state
    // that was asked for.
    const bool on = gPositionsVisible;
    for (clsPosition* p : gLinePositions.Objects()) {
        p->SetVisible(on);
        // Visibility is passed on to accessories and liquids directly below the position; children
        // of other classes are not addressed.
        for (ModelObject* c : p->Children())
            if (c->ClassName() == QLatin1String("Accessory") || c->ClassName() == QLatin1String("Liquid"))
                c->SetVisible(on);
    }
}

void VerticalSpaces(int index) {
    // Index -1 stands for the robot top and 0 to 5 for the mnuSpace entries; others are ignored,
    // as they would lead outside the known layout values.
    if (index < -1 || index > 5) return;
    const QString id = index < 0 ? QStringLiteral("mnuRobotTop") : MenuArrayId(QStringLiteral("mnuSpace"), index);
    const QString caption = CaptionOf(id);
    // Indexes -1 to 3 are percentages of the window height and are stored as entered. Indexes 4
    // and 5 are asked for in pixels but stored in twips, so they are converted both ways.
    const bool percent = index <= 3;
    int value = 0;
    if (percent) {
        value = InputNumericValue(caption, 1, 100, GraphicsLayout(index),
                                  Translate(QStringLiteral("Enter percentage of Window Height for")), 1);
        if (value < 1) return;
    } else {
        const int pixels = static_cast<int>(std::lround(GraphicsLayout(index) / kTwipsPerPixel));
        value = InputNumericValue(caption, 0, 20, pixels, QString(), 1);
        // Zero pixels is a valid space, so only a negative answer ends here, whereas a percentage
        // has to be at least 1.
        if (value < 0) return;
    }
    if (QAction* a = Item(id))
        a->setText(ValueCaption(id, QString::number(value) + (percent ? QStringLiteral(" %") : QStringLiteral(" pixel"))));
    // Entering 35 for index 2 stores 35 and shows "35 %"; entering 4 for index 5 shows "4 pixel"
    // and stores 4 times kTwipsPerPixel, rounded. The new value must be in place before the
    // positioning below uses it.
    GraphicsLayout(index) = percent ? value : static_cast<int>(std::lround(value * kTwipsPerPixel));
    if (gMain && index >= 0) gMain->UpdateValueMenus();
    DefaultPositioning(true);
}

void TwipCurrentObject(int keyCode) {
    if (!GraphicEditingAllowed()) return;
    ModelObject* node = gCurrentNode.get();
    // Robots can't be nudged by key.
    if (!node || node->ClassName() == QLatin1String("Robot")) return;
    GraphicControl* c = node->Control();
    if (!c) return;
    // Keys 37 and 39 move along the line, 38 and 40 up and down, and other keys leave before
    // anything moves. One press shifts by 12 units; with a gDirection of -1, key 39 lowers Left by
    // 12 instead of raising it.
    int dx = 0, dy = 0;
    switch (keyCode) {
    case 37: dx = -1; break;
    case 38: dy = -1; break;
    case 39: dx = 1; break;
    case 40: dy = 1; break;
    default: return;
    }
    // Along the drawing direction: Right moves to the right on the screen in both directions.
    const float left = c->label.Left + static_cast<float>(12 * dx * gDirection);
    const float top = c->label.Top + static_cast<float>(12 * dy);
    // Instruments go through their own move function; other objects get the new corner with their
    // size unchanged.
    if (node->ClassName() == QLatin1String("Instrument"))
        MoveInstrumentControl(node, left, top);
    else
        node->Move(left, top, c->label.Width, c->label.Height);
}

void MarkIDsOnPositions() {
    for (clsPosition* p : gLinePositions.Objects()) {
        QString caption;
        // The test for an empty ID also protects the access to its first character. With marking
        // off or no ID, the caption stays empty and so clears an earlier one.
        if (gMarkPositionsWithID && !p->ID.isEmpty()) {
            const QChar shown = gPositionIdDictionaries.Shown(p->ID.at(0));
            // If the dictionaries have no character to show for the first letter, the whole ID is
            // used.
            caption = shown.isNull() ? p->ID : QString(shown);
        }
        p->SetCaption(caption);
    }
}

void AttachGraphicsMenus(MainWindowHost& main) {
    gMain = &main;
    MainWindowHost* window = &main;
    MainGraphic* graphic = gMainGraphic();
    // Hooks that outlive the graphic hold this guarded pointer and do nothing once it is gone, or
    // if there was none.
    QPointer<MainGraphic> view(graphic);

    // Graphics menu.
    main.SetCommand(QStringLiteral("mnuInvert"), [] { mnuInvert_Click(); });
    // The index is captured by value, so each entry keeps its own number.
    for (int i = 1; i <= 2; ++i)
        main.SetCommand(MenuArrayId(QStringLiteral("mnuMargin"), i), [i] { mnuMargin_Click(i); });
    main.SetCommand(QStringLiteral("mnuMarkTransfer"), [] { mnuMarkTransfer_Click(); });
    main.SetCommand(QStringLiteral("mnuInstalationImage"), [] { mnuInstalationImage_Click(); });
    main.SetCommand(QStringLiteral("mnuFixAll"), [] { Fixation(true); });
    main.SetCommand(QStringLiteral("mnuRemoveFixed"), [] { mnuRemoveFixed_Click(); });
    main.SetCommand(QStringLiteral("mnuAllObjects"), [] { mnuAllObjects_Click(); });
    main.SetCommand(QStringLiteral("mnuPopupSpacings"), [] { Popup(QStringLiteral("mnuSpaces")); });
    main.SetCommand(QStringLiteral("mnuRobotTop"), [] { VerticalSpaces(-1); });
    for (int i = 0; i <= 5; ++i)
        main.SetCommand(MenuArrayId(QStringLiteral("mnuSpace"), i), [i] { VerticalSpaces(i); });
    main.SetCommand(QStringLiteral("mnuDivisor"), [] { mnuDivisor_Click(); });
    main.SetCommand(QStringLiteral("mnuPaintCoordinates"), [] { mnuPaintCoordinates_Click(); });
    // The hook is looked up when the entry is chosen, so it may be assigned after this function
    // has run.
    main.SetCommand(QStringLiteral("mnuColors"), [] {
        if (auto& f = gGraphicsMenuHooks().showDefaultColors) f();
    });
    main.SetCommand(QStringLiteral("mnuImages"), [] {
        if (auto& f = gGraphicsMenuHooks().showDefaultImages) f();
    });
    main.SetCommand(QStringLiteral("mnuActiveColors"), [] { mnuActiveColors_Click(); });
    main.SetCommand(QStringLiteral("mnuTransparent"), [] { mnuTransparent_Click(); });
    main.SetCommand(QStringLiteral("mnuRemoveAccessories"), [] { mnuRemoveAccessories_Click(); });

    // Edit > Display, Instrument > Display and Register Activation.
    main.SetCommand(QStringLiteral("mnuFront"), [] { mnuFront_Click(0); });
    main.SetCommand(QStringLiteral("mnuBack"), [] { mnuFront_Click(1); });
    main.SetCommand(QStringLiteral("mnuVisible"), [] { mnuVisible_Click(); });
    main.SetCommand(QStringLiteral("mnuTransp"), [] { mnuTransp_Click(); });
    main.SetCommand(QStringLiteral("mnuBorder"), [] { mnuBorder_Click(); });
    main.SetCommand(QStringLiteral("mnuFixed"), [] { mnuFixed_Click(QStringLiteral("mnuFixed")); });
    main.SetCommand(QStringLiteral("mnuFixedI"), [] { mnuFixed_Click(QStringLiteral("mnuFixedI")); });
    main.SetCommand(QStringLiteral("mnuColor"), [] { mnuColor_Click(); });
    main.SetCommand(QStringLiteral("mnuActivated"), [] { mnuActivated_Click(); });
    main.SetCommand(QStringLiteral("mnuImage"), [] { mnuImage_Click(); });
    main.SetCommand(QStringLiteral("mnuStretch"), [] { mnuStretch_Click(); });
    main.SetCommand(QStringLiteral("mnuRegisterActivation"), [] { mnuRegisterActivation_Click(); });

    // Keyboard nudge of the selected object.
    main.onTwipCurrentObject = [](int keyCode) { Guard("TwipCurrentObject", [keyCode] { TwipCurrentObject(keyCode); }); };

    // The layout's neighbours.
    LayoutHooks& layout = gLayoutHooks();
    // Filled field by field, so a hook that other code has put into the same structure is kept.
    layout.clearDrawings = [view] {
        if (view) view->ClearDrawings();
    };
    layout.drawCoordinatesChecked = [] { return Checked(QStringLiteral("mnuPaintCoordinates")); };
    layout.drawCoordinates = [] {
        if (auto& draw = gGraphicsMenuHooks().drawCoordinates) draw(true);
    };
    // Holds the plain window pointer, so this hook must not outlive the window; the handler for
    // destroyed below resets it.
    layout.enableControls = [window] { window->EnableControls(); };
    layout.defaultPositioningCaption = [] { return CaptionOf(QStringLiteral("mnuAllObjects")); };
    gLineOrderHooks().markTransferPositionsChecked = [] { return Checked(QStringLiteral("mnuMarkTransfer")); };
    gLineOrderHooks().drawTransferMarks = [view](const std::vector<clsPosition*>& positions) {
        if (view) view->DrawTransferMarks(positions);
    };
    gMoveRobotsAndAccessories = [] { MoveRobotsAndAccessories(false); };
    gNewInstallationHooks().layoutNewInstallation = [] {
        mnuAllObjects_Click();
        SizeBasketPicture();
    };
    gProjectFileHooks().markPositionsWithId = [] { MarkIDsOnPositions(); };
    // A project read keeps its saved places; only the basket picture is sized from them.
    gProjectFileHooks().sizeBasketPicture = [] { SizeBasketPicture(); };
    // The setting "Mark Positions with ID" changed in the project settings.
    gMarkIDsOnPositions = [] { MarkIDsOnPositions(); };
    // Each object redraws itself when it changes; the whole picture only settles afterwards.
    gModelHooks().redrawMain = [view] {
        if (view) view->RefreshLater();
    };
    // The newest main window's graphic is the one drawn again.
    static EventConnection directionRedraw = 0;
    // The connection is kept in a static, so a second main window first drops the handler of the
    // one before and a change of direction redraws just one graphic.
    gDirectionChanged.Disconnect(directionRedraw);
    directionRedraw = gDirectionChanged.Connect(
        [view] {
            if (view) view->Redraw();
        },
        QStringLiteral("editors"));
    // A moved position lays out its accessories.
    AttachLayout();

    // The hooks end with the main window (unless a newer one installed its own).
    static int attached = 0;
    const int generation = ++attached;
    QObject::connect(&main, &QObject::destroyed, [generation] {
        // If a first window attached as 1 and a second as 2, destroying the first finds 1 != 2 and
        // leaves the second window's hooks in place.
        if (generation != attached) return;
        // Empties the whole structure, including clearCoordinateLabels, which isn't assigned in
        // this function.
        gLayoutHooks() = LayoutHooks();
        gLineOrderHooks().markTransferPositionsChecked = nullptr;
        gLineOrderHooks().drawTransferMarks = nullptr;
        gMoveRobotsAndAccessories = nullptr;
        gNewInstallationHooks().layoutNewInstallation = nullptr;
        gProjectFileHooks().markPositionsWithId = nullptr;
        gDirectionChanged.Disconnect(directionRedraw);
        directionRedraw = 0;
        gMarkIDsOnPositions = nullptr;
    });

    // Without a graphic the commands and hooks are still in place; only the connections to its
    // signals and the first sizing are left out.
    if (!graphic) return;
    QObject::connect(graphic, &MainGraphic::described, &main, [window, view](ModelObject* node, const QString& text) {
        window->EnableControls();
        QString tip = window->Item(QStringLiteral("mnuShowToolTips"))->isChecked() ? text : QString();
        // A maintenance panel carries its own tooltip: its owner, or its message while not OK.
        if (const auto* maintenance = dynamic_cast<const clsMaintenance*>(node)) tip = maintenance->ToolTip();
        // A maintenance panel's tooltip is used even with mnuShowToolTips unchecked, since it
        // replaces the text chosen by that entry. The status panel gets the plain description in
        // either case, and mnuID is renamed only if there is an object.
        if (view) view->setToolTip(tip);
        if (QLabel* source = window->Panel(QStringLiteral("Source"))) source->setText(text);
        if (node)
            if (QAction* name = window->Item(QStringLiteral("mnuID"))) name->setText(text);
    });
    QObject::connect(graphic, &MainGraphic::popupRequested, &main,
                     [](const QString& menuId) { Guard("PopupMenu", [&] { Popup(menuId); }); });
    // Gives the layout its first background size without calling DefaultPositioning, unlike
    // mnuAllObjects_Click.
    ResizeBackground(graphic->width() * kTwipsPerPixel, graphic->height() * kTwipsPerPixel);
}

// Reports the hooks and events to the given list under readable names, single hooks through Add
// and events through AddEvent with a list of names. It only reads them, so an entry shows the
// state at the time of the call.
void ListGraphicsHooks(HookList& list) {
    const LayoutHooks& layout = gLayoutHooks();
    list.Add("Layout.clearDrawings", layout.clearDrawings);
    list.Add("Layout.clearCoordinateLabels", layout.clearCoordinateLabels);
    list.Add("Layout.drawCoordinatesChecked", layout.drawCoordinatesChecked);
    list.Add("Layout.drawCoordinates", layout.drawCoordinates);
    list.Add("Layout.enableControls", layout.enableControls);
    list.Add("Layout.defaultPositioningCaption", layout.defaultPositioningCaption);

    const GraphicsMenuHooks& menus = gGraphicsMenuHooks();
    list.Add("GraphicsMenus.showDefaultColors", menus.showDefaultColors);
    list.Add("GraphicsMenus.showDefaultImages", menus.showDefaultImages);
    list.Add("GraphicsMenus.showActivatedColors", menus.showActivatedColors);
    list.Add("GraphicsMenus.testConnectedOutputs", menus.testConnectedOutputs);
    list.Add("GraphicsMenus.drawCoordinates", menus.drawCoordinates);

    list.Add("DisplayOptions.gLayoutDirectionChanged", gLayoutDirectionChanged);
    list.Add("DisplayOptions.gPositionsVisibleChanged", gPositionsVisibleChanged);
    list.Add("GeneratorOptions.gGeneratorOptionsChanged", gGeneratorOptionsChanged);
    list.AddEvent("GeneratorOptions.gProgrammerVersionChosen", gProgrammerVersionChosen, {"generator"});
    list.Add("GeneratorOptions.gMoveRobotsAndAccessories", gMoveRobotsAndAccessories);

    // The baskets and the maintenances (records), the gauges (link) and the emulator's windows.
    list.AddEvent("MainGraphic.objectClicked", gObjectClicked(), {"emulator", "link", "records"});
    // A basket's label dropped on a position or a robot (records).
    if (MainGraphic* graphic = gMainGraphic()) {
        list.AddEvent("MainGraphic.labelDropped", graphic->labelDropped, {"records"});
        // A right press on a basket's label opens its window (records).
        list.AddEvent("MainGraphic.labelRightPressed", graphic->labelRightPressed, {"records"});
    }
}

} // namespace orbel
