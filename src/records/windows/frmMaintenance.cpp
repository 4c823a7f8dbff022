/*
 * Dialog that edits one maintenance object through five criterion rows, plus the bookkeeping of
 * such windows. SetMaintenanceObject copies the object into the widgets while filling_ is set, so
 * that the signal handlers do not write back what is being loaded. Afterwards the handlers store
 * user input straight into the object, and those of the rows finish with EnableControls, which
 * sets visibility and permissions and redraws the remains. Closing drops the object, so a reused
 * window must be given one again before it can store anything. The functions at the end find or
 * close windows through one shared list of guarded pointers.
 */
#include "records/windows/frmMaintenance.h"

#include "model/objects/clsMaintenance.h"
#include "platform/NumberText.h"
#include "platform/OleDate.h"
#include "platform/Prompter.h"
#include "platform/Scheduler.h"
#include "records/Maintenances.h"
#include "shell/HelpService.h"
#include "shell/NameTables.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"
#include "shell/windows/FormHelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <cmath>
#include <limits>
#include <vector>

namespace orbel {

namespace {

// QPointer turns null when Qt deletes a window. Entries are not taken out of the list again, so
// the loops at the end test each pointer before using it.
std::vector<QPointer<frmMaintenance>>& OpenWindows() {
    static std::vector<QPointer<frmMaintenance>> windows;
    return windows;
}

// A whole number of at least 1 within the signed 16-bit range, or none.
std::optional<int> Whole16(const QString& text, bool* outOfRange) {
    *outOfRange = false;
    // Text that is not a number sets the same flag as a number that is too large.
    const std::optional<double> v = ParseNumber(text);
    if (!v) {
        *outOfRange = true;
        return std::nullopt;
    }
    // In the default mode halves go to the even neighbour: 2.5 becomes 2 and 0.5 becomes 0. The
    // range is tested after rounding, so 32767.4 still passes as 32767.
    const double r = std::nearbyint(*v);
    if (r > std::numeric_limits<std::int16_t>::max() || r < std::numeric_limits<std::int16_t>::min()) {
        *outOfRange = true;
        return std::nullopt;
    }
    // No value, but the flag stays false. The callers then keep the stored number and leave the
    // typed text alone, whereas flagged input is overwritten with the stored number.
    if (r < 1) return std::nullopt;
    return static_cast<int>(r);
}

// Midnight of the date as a whole OLE day number: 2024-01-01 gives 45292. The rounding removes any
// fraction left by the conversion.
double DaySerial(const QDate& date) {
    return std::nearbyint(ToOleDate(QDateTime(date, QTime(0, 0))));
}

const char* const kPeriods[] = {"Weekly",
                                "Every two weeks",
                                "Every three weeks",
                                "Every four weeks",
                                "Every five weeks",
                                "Every six weeks",
                                "Every eight weeks",
                                "Every ten weeks",
                                "Every twelve weeks",
                                "Every twenty weeks",
                                "Every thirty weeks"};
// The order matters: PeriodFromLists adds the row number as days, so Monday adds 0 and Sunday 6.
const char* const kDays[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

} // namespace

frmMaintenance::frmMaintenance(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmMaintenance"));
    // A closed window is only hidden, so SharedMaintenanceWindow can show the same one again.
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* grid = new QGridLayout(this);
    lblCriteria = new QLabel(this);
    lblValue = new QLabel(this);
    lblRemains = new QLabel(this);
    lblPrewarn = new QLabel(this);
    grid->addWidget(lblCriteria, 0, 0);
    grid->addWidget(lblValue, 0, 1);
    grid->addWidget(lblRemains, 0, 2);
    grid->addWidget(lblPrewarn, 0, 3);
    calBox = new QDateEdit(this);
    calBox->setCalendarPopup(true);
    calBox->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    cboPeriod = new QComboBox(this);
    cboDay = new QComboBox(this);
    cboTime = new QComboBox(this);
    // Rows are numbered from 1 like the criteria of the object, so slot 0 of these arrays stays
    // null and must not be dereferenced.
    for (int i = 1; i <= 5; ++i) {
        const auto k = static_cast<std::size_t>(i);
        chkCriteria[k] = new QCheckBox(this);
        chkCriteria[k]->setObjectName(QStringLiteral("chkCriteria%1").arg(i));
        grid->addWidget(chkCriteria[k], i, 0);
        if (i <= 3) {
            txtCriteria[k] = new QLineEdit(this);
            txtCriteria[k]->setObjectName(QStringLiteral("txtCriteria%1").arg(i));
            grid->addWidget(txtCriteria[k], i, 1);
            // textEdited fires for typing but not for setText, so the handlers can correct the
            // text of a box without calling themselves again.
            connect(txtCriteria[k], &QLineEdit::textEdited, this, [this, i] { CriterionEdited(i); });
        } else if (i == 4) {
            grid->addWidget(calBox, i, 1);
        } else {
            grid->addWidget(cboPeriod, i, 1);
            // The fifth criterion takes two grid rows, 5 for the period and 6 for day and hour,
            // which is why the buttons start in row 7.
            auto* lists = new QHBoxLayout;
            lists->addWidget(cboDay);
            lists->addWidget(cboTime);
            grid->addLayout(lists, i + 1, 1);
        }
        lblRemain[k] = new QLabel(this);
        lblRemain[k]->setObjectName(QStringLiteral("lblRemain%1").arg(i));
        lblRemain[k]->setFrameShape(QFrame::Box);
        lblRemain[k]->setAutoFillBackground(true);
        grid->addWidget(lblRemain[k], i, 2);
        txtPrewarn[k] = new QLineEdit(this);
        txtPrewarn[k]->setObjectName(QStringLiteral("txtPrewarn%1").arg(i));
        grid->addWidget(txtPrewarn[k], i, 3);
        connect(txtPrewarn[k], &QLineEdit::textEdited, this, [this, i] { PrewarnEdited(i); });
        connect(chkCriteria[k], &QCheckBox::toggled, this, [this, i](bool on) { CriterionToggled(i, on); });
    }
    cmdRemove = new QPushButton(this);
    cmdReset = new QPushButton(this);
    cmdReset->setObjectName(QStringLiteral("cmdReset"));
    grid->addWidget(cmdRemove, 7, 0);
    grid->addWidget(cmdReset, 7, 3);
    lblMessage = new QLabel(this);
    txtMessage = new QLineEdit(this);
    // SetLabels puts & before the label text; with this buddy it becomes a keyboard shortcut to
    // the message box.
    lblMessage->setBuddy(txtMessage);
    lblInstruction = new QLabel(this);
    txtInstruction = new QPlainTextEdit(this);
    lblInstruction->setBuddy(txtInstruction);
    grid->addWidget(lblMessage, 8, 0, 1, 4);
    grid->addWidget(txtMessage, 9, 0, 1, 4);
    grid->addWidget(lblInstruction, 10, 0, 1, 4);
    grid->addWidget(txtInstruction, 11, 0, 1, 4);
    chkGenerate = new QCheckBox(this);
    cmdOK = new QPushButton(this);
    cmdOK->setDefault(true);
    cmdEsc = new QPushButton(this);
    cmdEsc->setText(QStringLiteral("Esc"));
    grid->addWidget(chkGenerate, 12, 0);
    grid->addWidget(cmdOK, 12, 2);
    grid->addWidget(cmdEsc, 12, 3);
    // At least 7000 twips each way; the criterion names take two units of five.
    setMinimumSize(467, 467);
    resize(640, 520);
    grid->setColumnStretch(0, 2);
    for (int c = 1; c <= 3; ++c)
        grid->setColumnStretch(c, 1);

    for (const char* p : kPeriods)
        cboPeriod->addItem(Translate(QString::fromLatin1(p)));
    for (const char* d : kDays)
        cboDay->addItem(Translate(QString::fromLatin1(d)));
    // 25 entries, 00:00 to 24:00, so the row number is the hour itself.
    for (int h = 0; h <= 24; ++h)
        cboTime->addItem(QStringLiteral("%1:00").arg(h, 2, 10, QLatin1Char('0')));
    static const char* const words[] = {"Basket", "Baskets", "Hour", "Hours", "Day", "Days"};
    // Singular and plural alternate, with the leading blank included. EnableControls picks a pair
    // by 0, 2 or 4 and adds 1 for the plural, so this order must stay.
    for (std::size_t i = 0; i < units_.size(); ++i)
        units_[i] = QLatin1Char(' ') + Translate(QString::fromLatin1(words[i]));
    SetLabels();
    RestoreFormPosition(this);

    // Connected after the lists are filled and the position is restored, so building the window
    // does not run these handlers.
    connect(calBox, &QDateEdit::dateChanged, this, [this] { CalendarChanged(); });
    for (QComboBox* list : {cboPeriod, cboDay, cboTime})
        connect(list, &QComboBox::activated, this, [this] { PeriodChosen(); });
    // textChanged also fires for setText. MessageLeft relies on that to get its tidied text
    // stored, and filling_ is needed here for the same reason.
    connect(txtMessage, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (filling_) return;
        if (clsMaintenance* m = Maintenance()) m->Message = text;
    });
    connect(txtMessage, &QLineEdit::editingFinished, this, [this] { MessageLeft(); });
    // The object keeps line ends as CR LF while the text box uses LF alone; SetMaintenanceObject
    // converts the other way.
    connect(txtInstruction, &QPlainTextEdit::textChanged, this, [this] {
        if (filling_) return;
        if (clsMaintenance* m = Maintenance()) {
            QString text = txtInstruction->toPlainText();
            m->Instruction = text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        }
    });
    connect(chkGenerate, &QCheckBox::toggled, this, [this](bool on) {
        if (filling_) return;
        if (clsMaintenance* m = Maintenance()) m->GeneratesAlarm = on;
    });
    connect(cmdRemove, &QPushButton::clicked, this, [this] {
        clsMaintenance* m = Maintenance();
        if (!m) return;
        if (MsgBox(Translate(QStringLiteral("Are you sure to remove?")), MsgButtons::YesNo, MsgIcon::Question,
                   windowTitle()) != MsgResult::Yes)
            return;
        // Dropped before the removal, so a handler that runs from here on finds no maintenance and
        // stores nothing.
        maintenance_ = nullptr;
        m->Remove();
        close();
    });
    connect(cmdReset, &QPushButton::clicked, this, [this] {
        clsMaintenance* m = Maintenance();
        if (!m) return;
        MaintenanceDoneAndCheck(*m);
        // Reloads the fields from the object after the work was recorded. The button must be
        // disabled after this call, because EnableControls, which runs inside it, enables the
        // button. A later edit enables it again in the same way.
        SetMaintenanceObject(m);
        cmdReset->setEnabled(false);
    });
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::close);
    connect(cmdEsc, &QPushButton::clicked, this, &QDialog::close);
    // OK, both ways of Esc and the title bar end here, since closing a visible QDialog emits
    // finished. The position is saved and the object let go in this one place.
    connect(this, &QDialog::finished, this, [this] {
        SaveFormPosition(this);
        maintenance_ = nullptr;
        if (QWidget* owner = parentWidget()) owner->activateWindow();
    });
}

frmMaintenance::~frmMaintenance() = default;

// Null when no object is held or when it is not a clsMaintenance; the handlers take null as "do
// nothing".
clsMaintenance* frmMaintenance::Maintenance() const {
    return dynamic_cast<clsMaintenance*>(maintenance_.get());
}

void frmMaintenance::SetLabels() {
    cmdOK->setText(Translate(QStringLiteral("OK")));
    lblCriteria->setText(QLatin1Char('&') + Translate(QStringLiteral("Criteria")));
    lblValue->setText(QLatin1Char('&') + Translate(QStringLiteral("Value")));
    lblPrewarn->setText(QLatin1Char('&') + Translate(QStringLiteral("Prewarn")));
    lblMessage->setText(QLatin1Char('&') + Translate(QStringLiteral("Message")));
    lblRemains->setText(QLatin1Char('&') + Translate(QStringLiteral("Remains")));
    lblInstruction->setText(QLatin1Char('&') + Translate(QStringLiteral("Instructions")));
    cmdRemove->setText(Translate(QStringLiteral("Remove")));
    cmdReset->setText(Translate(QStringLiteral("Maintenance Done")));
    chkGenerate->setText(Translate(QStringLiteral("Generates Alarm")));
    for (int i = 1; i <= 5; ++i) {
        // The name table is indexed by criterion number, so entry 0 is not used here. A table that
        // is too short gives an empty caption instead of a read past its end.
        const auto index = static_cast<qsizetype>(i);
        const QString name =
            index < gMaintenanceKindNames.size() ? gMaintenanceKindNames.at(index) : QString();
        chkCriteria[static_cast<std::size_t>(i)]->setText(Translate(name));
    }
}

// Null leaves the window as it was, including the object it shows. A criterion counts as used when
// its value is above 0, and that alone decides whether its box is checked.
void frmMaintenance::SetMaintenanceObject(clsMaintenance* m) {
    if (!m) return;
    maintenance_ = m;
    setWindowTitle(m->Text());
    filling_ = true;
    for (int i = 1; i <= 5; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const double v = m->Criteria(i);
        {
            const QSignalBlocker block(chkCriteria[k]);
            chkCriteria[k]->setChecked(v > 0);
        }
        if (i <= 3) txtCriteria[k]->setText(NumberText(v));
        // An unused fifth criterion leaves the three lists at their last choice, and checking its
        // box later stores that choice.
        if (i == 5 && v > 0) {
            const WeeklyParts p = SplitWeekly(v);
            // Undoes PeriodFromLists: 1 week is row 0. The clamps keep a stored value outside the
            // lists from selecting no row, for example 15 weeks would select the last one.
            cboPeriod->setCurrentIndex(std::clamp(p.weeks - 1, 0, cboPeriod->count() - 1));
            cboDay->setCurrentIndex(std::clamp(p.day, 0, 6));
            cboTime->setCurrentIndex(std::clamp(p.hour, 0, 24));
        }
        // Emits dateChanged when the date differs; filling_ keeps CalendarChanged from storing it
        // or warning about a past date.
        if (i == 4 && v > 0) calBox->setDate(FromOleDate(v).date());
        txtPrewarn[k]->setText(QString::number(m->Prewarn(i)));
    }
    calBox->setVisible(chkCriteria[4]->isChecked());
    txtMessage->setText(m->Message);
    QString instruction = m->Instruction;
    txtInstruction->setPlainText(instruction.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    chkGenerate->setChecked(m->GeneratesAlarm);
    // Must run before filling_ is cleared. It may uncheck box 4, and CriterionToggled would
    // otherwise set that criterion of the object to 0 during loading.
    EnableControls();
    filling_ = false;
}

// Works from the check boxes, not from the stored values, so a box just checked shows its row
// while its value is still 0. It can be entered again from within: unchecking a box here runs
// CriterionToggled, which calls it once more. The inner call finds the box unchecked and goes no
// further.
void frmMaintenance::EnableControls() {
    clsMaintenance* m = Maintenance();
    for (int i = 1; i <= 5; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const bool on = chkCriteria[k]->isChecked();
        txtPrewarn[k]->setEnabled(true);
        if (i <= 3) txtCriteria[k]->setVisible(on);
        if (i == 4) calBox->setVisible(on);
        if (i == 5) {
            cboPeriod->setVisible(on);
            cboDay->setVisible(on);
            cboTime->setVisible(on);
        }
        txtPrewarn[k]->setVisible(on);
        lblRemain[k]->setVisible(on);
    }
    const bool supervisor = gSupervisorMode != 0;
    if (supervisor) {
        // "Calendar Interval" and "Calendar Date" exclude each other.
        if (chkCriteria[3]->isChecked()) {
            // Row 3 is looked at first and so wins if both are checked. Outside loading this also
            // zeroes criterion 4 through CriterionToggled, whose rule of at least one criterion
            // holds because box 3 is checked.
            chkCriteria[4]->setChecked(false);
            chkCriteria[4]->setEnabled(false);
        } else {
            chkCriteria[4]->setEnabled(true);
        }
        if (chkCriteria[4]->isChecked()) {
            chkCriteria[3]->setChecked(false);
            chkCriteria[3]->setEnabled(false);
        } else {
            chkCriteria[3]->setEnabled(true);
        }
    } else {
        // findChildren goes through the whole window, so the few widgets an operator needs are
        // enabled again below. The two texts become read-only first, as enabling them would
        // otherwise let them be edited.
        for (QWidget* w : findChildren<QWidget*>())
            w->setEnabled(false);
        txtMessage->setReadOnly(true);
        txtInstruction->setReadOnly(true);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{txtMessage, txtInstruction, lblMessage, lblInstruction,
                                                      cmdOK, cmdEsc, cmdReset, lblPrewarn})
        w->setEnabled(true);
    if (!m) return;
    // Counted from 0 while the rows count from 1, hence k - 1; five entries are needed.
    const std::vector<double> remains = m->Remains();
    for (int i = 1; i <= 5; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const double value = remains[k - 1];
        const double whole = std::nearbyint(value);
        // Row 1 counts baskets, row 2 hours, the others days. Row 2 with 1.4 rounds to 1 and takes
        // index 2, "Hour"; row 3 with 12.6 rounds to 13 and takes index 5, "Days"; 0 takes the
        // plural.
        const std::size_t unit = (i == 1 ? 0 : i == 2 ? 2 : 4) + (whole == 1 ? 0 : 1);
        // Rounding -0.3 gives negative zero; adding 0.0 makes it plain zero, so no minus sign can
        // show.
        lblRemain[k]->setText(NumberText(whole + 0.0) + units_[unit]);
        QString look = QStringLiteral("color: black; background: white;");
        // The colours use the unrounded value, so -0.3 reads 0 but is red. Exactly the prewarn
        // value is still white; yellow starts below it, or in row 5 also when Status() is 1.
        if (value < 0)
            look = QStringLiteral("color: white; background: red;");
        else if (value < m->Prewarn(i) || (i == 5 && m->Status() == 1))
            look = QStringLiteral("color: black; background: yellow;");
        lblRemain[k]->setStyleSheet(look);
    }
}

// Runs on each keystroke in rows 1 to 3, so a half-typed number is stored too: typing 250 stores
// 2, then 25, then 250.
void frmMaintenance::CriterionEdited(int i) {
    clsMaintenance* m = Maintenance();
    if (filling_ || !m) return;
    const auto k = static_cast<std::size_t>(i);
    bool bad = false;
    const std::optional<int> v = Whole16(txtCriteria[k]->text(), &bad);
    if (bad) {
        // 40000 or text that is no number ends here, and the box goes back to the stored value.
        txtCriteria[k]->setText(NumberText(m->Criteria(i)));
    } else {
        if (v) m->Criteria(i) = *v;
        // The prewarn box shows 0 afterwards; that text stores nothing.
        txtPrewarn[k]->setText(QStringLiteral("0"));
    }
    EnableControls();
}

// Same scheme as CriterionEdited. A number that rounds to less than 1 leaves the stored prewarn
// unchanged.
void frmMaintenance::PrewarnEdited(int i) {
    clsMaintenance* m = Maintenance();
    if (filling_ || !m) return;
    const auto k = static_cast<std::size_t>(i);
    bool bad = false;
    const std::optional<int> v = Whole16(txtPrewarn[k]->text(), &bad);
    if (bad)
        txtPrewarn[k]->setText(QString::number(m->Prewarn(i)));
    else if (v)
        m->Prewarn(i) = *v;
    EnableControls();
}

// Unchecking stores 0, which marks the criterion as unused. Checking box 4 stores today and box 5
// the current lists; boxes 1 to 3 store nothing until a number of at least 1 is typed.
void frmMaintenance::CriterionToggled(int i, bool checked) {
    clsMaintenance* m = Maintenance();
    if (filling_ || !m) return;
    const auto k = static_cast<std::size_t>(i);
    if (!checked) {
        bool other = false;
        for (int j = 1; j <= 5; ++j)
            if (j != i && chkCriteria[static_cast<std::size_t>(j)]->isChecked()) other = true;
        if (!other) {
            MsgBox(Translate(QStringLiteral("You must at least use one criteria for the maintenance")),
                   MsgButtons::OK, MsgIcon::Information, windowTitle());
            // Refused: the box is checked again and the criterion keeps its value.
            const QSignalBlocker block(chkCriteria[k]);
            // Signals are blocked here because a toggle to checked would count as a new choice:
            // box 4 would replace its date by today, and box 5 would store the lists again.
            chkCriteria[k]->setChecked(true);
            return;
        }
        m->Criteria(i) = 0;
    } else if (i == 4) {
        // setDate emits nothing when the calendar already shows today, so CalendarChanged is
        // called directly as well. If both run, they store the same day.
        calBox->setDate(CurrentDate());
        CalendarChanged();
    } else if (i == 5) {
        m->Criteria(5) = PeriodFromLists();
    }
    calBox->setVisible(chkCriteria[4]->isChecked());
    EnableControls();
}

void frmMaintenance::CalendarChanged() {
    clsMaintenance* m = Maintenance();
    if (filling_ || !m) return;
    const QDate date = calBox->date();
    // Only a warning: a past date is stored all the same. The visibility test keeps the message
    // away while the window is hidden.
    if (isVisible() && date < CurrentDate())
        MsgBox(Translate(QStringLiteral("This is a date in the past!")), MsgButtons::OK, MsgIcon::Exclamation,
               windowTitle());
    m->Criteria(4) = DaySerial(date);
    txtCriteria[3]->setText(QStringLiteral("0"));
    EnableControls();
}

// Days as one number: 7 per period row counted from 1, plus the weekday, plus the hour as a
// fraction of a day in hundredths. Row 0, Wednesday, 18:00 gives 7 + 2 + 0.75 = 9.75; 08:00 adds
// 0.33.
double frmMaintenance::PeriodFromLists() const {
    return 7.0 * (cboPeriod->currentIndex() + 1) + cboDay->currentIndex() +
           std::nearbyint(cboTime->currentIndex() / 24.0 * 100) / 100;
}

// One handler for the three lists, since any change needs the whole value computed again.
// activated fires for a choice by the user, not for setCurrentIndex.
void frmMaintenance::PeriodChosen() {
    clsMaintenance* m = Maintenance();
    if (filling_ || !m || !isVisible()) return;
    m->Criteria(5) = PeriodFromLists();
    EnableControls();
}

void frmMaintenance::MessageLeft() {
    QString text = txtMessage->text().trimmed();
    // Line ends become blanks before runs of blanks are joined, so a blank next to a line end does
    // not leave two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QRegularExpression(QStringLiteral(" {2,}")), QStringLiteral(" "));
    // Skipped when nothing changed, since setText would move the cursor. Otherwise textChanged
    // carries the new text into the object.
    if (text != txtMessage->text()) txtMessage->setText(text);
}

// Other keys go to QDialog, where Enter presses the default button, OK.
void frmMaintenance::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    if (event->key() == Qt::Key_F1) {
        ShowHelpTopic(QStringLiteral("Maintenance Objects.htm"));
        return;
    }
    QDialog::keyPressEvent(event);
}

// The owner counts only when a window is made. If that window was deleted, for example with its
// owner, the pointer is null and the next call makes and lists a new one.
frmMaintenance& SharedMaintenanceWindow(QWidget* owner) {
    static QPointer<frmMaintenance> window;
    if (!window) {
        window = new frmMaintenance(owner);
        OpenWindows().push_back(window);
    }
    return *window;
}

// Compares addresses, so an equal copy of the maintenance is not found. Hidden windows are
// skipped; null means that no listed window shows it.
frmMaintenance* OpenMaintenanceWindowOf(const clsMaintenance& maintenance) {
    for (const QPointer<frmMaintenance>& w : OpenWindows())
        if (w && w->isVisible() && w->Maintenance() == &maintenance) return w;
    return nullptr;
}

void CloseAllMaintenanceWindows() {
    for (const QPointer<frmMaintenance>& w : OpenWindows())
        if (w) w->close();
}

void RegisterMaintenanceWindow(frmMaintenance* window) {
    OpenWindows().push_back(window);
}

} // namespace orbel
