/*
 * Models a barcode reader as a tree object that holds its port, picture and kind, and can create
 * or drop the activator accessory below it. The kind is a plain flag that steers EnsureActivator
 * and the picture; switching it neither adds nor removes the activator, so callers do that
 * separately. MakeData and ReadData form a pair that depends on field order alone, and the
 * activator is not part of that record.
 */
#include "model/objects/clsBarCodeReader.h"

#include "model/objects/ImageFiles.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/ModelTree.h"
#include "model/objects/ObjectKinds.h"
#include "model/objects/RecordFields.h"
#include "model/objects/clsAccessory.h"
#include "model/objects/clsAllowedObject.h"
#include "platform/Prompter.h"
#include "shell/Translate.h"

namespace orbel {

// The literal repeats kClassName; the two must stay equal so that the registered name matches the
// one written into records.
static const ClassRegistration regBarCodeReader{QStringLiteral("Bar Code Reader"),
                                                [] { return std::make_unique<clsBarCodeReader>(); }};

clsBarCodeReader::clsBarCodeReader() : ModelObject(kClassName) {
    // The control has to exist before the picture is assigned to it below.
    CreateControl();
    StoreTyp(kClassName);
    SetTypes({kClassName});
    image_ = QStringLiteral("Barcode2.ico");
    if (control_) control_->Picture = image_;
    RegisterAllowedObjects(ClassName(), {
                                            QStringLiteral("Maintenance; 10; 0; 0;"),
                                        });
}

clsAccessory* clsBarCodeReader::EnsureActivator() {
    clsAccessory* held = activator_.get();
    // An activator without a node has left the tree, so only the reference is dropped and a fixed
    // reader can get a new one.
    if (held && !held->HasNode()) {
        activator_.reset();
        held = nullptr;
    }
    // A reader that is not yet in the tree has no node to hang a child on, so the result may be
    // nullptr even for a fixed reader.
    if (manual_ || held || !HasNode()) return held;
    auto made = std::make_unique<clsAccessory>();
    made->SetTyp(QStringLiteral("Activator"));
    // Ownership moves to the tree; activator_ merely refers to the added object.
    clsAccessory* added = AddObjectNode(this, tvwChild, std::move(made));
    activator_ = added;
    return added;
}

void clsBarCodeReader::RemoveActivator() {
    if (clsAccessory* a = activator_.get()) a->Remove();
    activator_.reset();
}

void clsBarCodeReader::SetManual(bool manual) {
    manual_ = manual;
    // This replaces a picture chosen earlier, which is why ReadData sets manual_ directly.
    SetImage(manual ? QStringLiteral("Barcode1.ico") : QStringLiteral("Barcode2.ico"));
}

void clsBarCodeReader::SetTyp(const QString& value) {
    StoreTyp(value);
    // An empty type is stored but leaves the node's text as it was.
    if (HasNode() && !value.isEmpty()) SetText(Translate(value));
}

void clsBarCodeReader::SetNode() {
    SetText(Translate(kClassName));
}

void clsBarCodeReader::SetVisible(bool visible) {
    if (!control_) return;
    control_->ImageVisible = visible;
    GraphicChanged();
}

void clsBarCodeReader::SetImage(const QString& name) {
    // The name is kept as the project gave it, so that it is saved again even when the
    // picture is missing on this machine.
    image_ = BareFileName(name);
    if (control_) control_->Picture = image_;
    GraphicChanged();
}

void clsBarCodeReader::SetStoredPort(int port) {
    // Zero stands for "no port" in the record, so it leaves PortNumber and PortAssigned untouched.
    if (port <= 0) return;
    PortNumber = port;
    PortAssigned = true;
}

// -- text record --------------------------------------------------------------------------------

QString clsBarCodeReader::MakeData() {
    QString record = MakeRecordHead(*this, kClassName, Typ());
    record += FieldWriter().Add(PortAssigned ? PortNumber : 0).Text();
    // ReadData makes the same test on control_, and the fields after this block line up only if
    // both sides agree. A new field belongs at the end, where shorter records simply stop.
    if (control_) record += MakeControlData(*control_);
    FieldWriter w;
    w.Add(image_).Add(static_cast<qint64>(ActivatedColor)).AddFlag(Fixed()).AddFlag(Stretch());
    w.AddFlag(Visible()).AddFlag(manual_).AddFlag(Obligatory).AddFlag(UseAssociations);
    record += w.Text();
    return record;
}

void clsBarCodeReader::ReadData(const QString& rest) {
    FieldReader reader(rest);
    if (!ReadObjectHead(reader, *this)) return;
    if (auto f = reader.Next()) SetStoredPort(Whole32(*f));
    if (control_) {
        ReadControlData(reader, *control_);
        // Must follow ReadControlData, because the image part takes over the label values just
        // read.
        control_->image = control_->label;
    }
    if (auto f = reader.Next()) SetImage(*f);
    if (auto f = reader.Next()) ActivatedColor = Whole32(*f);
    if (auto f = reader.Next()) SetFixed(FieldFlag(*f));
    if (auto f = reader.Next()) SetStretch(FieldFlag(*f));
    // Older files end sooner.
    if (auto f = reader.Next()) SetVisible(FieldFlag(*f));
    // The stored picture stays: the reader's kind chooses the picture only when it is changed.
    if (auto f = reader.Next()) manual_ = FieldFlag(*f);
    if (auto f = reader.Next()) Obligatory = FieldFlag(*f);
    if (auto f = reader.Next()) UseAssociations = FieldFlag(*f);
    if (Obligatory) {
        MsgBox(QStringLiteral("The qvg-file includes a barcode reader with the Obligatory Label property set to "
                              "True.\r\n"
                              "The Obligatory property has been removed as from version 4.0.11 (July 2007).\r\n"
                              "Orbel Logger does not longer send Prg 64 when a bad reading occurs.\r\n"
                              "If you use this version of Orbel Project, you need to modify the qve so that Prg "
                              "64 is predisposed before reading a label.\r\n"
                              "The Obligatory Label property has now been set to false."),
               MsgButtons::OK, MsgIcon::Exclamation, QStringLiteral("IMPORTANT NOTICE FOR BARCODE READER"));
        // The reset is in memory only: the notice returns at each reading until the project is
        // saved with the flag cleared.
        Obligatory = false;
    }
    // Needed even though some setters signal too, since a short record may end before reaching
    // them.
    GraphicChanged();
}

} // namespace orbel
