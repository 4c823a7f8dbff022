/*
 * Connects the instrument and port menus, the gauge clicks and several global hooks to the dialogs
 * and model calls that carry them out. AttachInstrumentWindows installs it all for one main
 * window; most instrument commands then look up the selected instrument at the moment they run and
 * do nothing without one. A gauge click is translated into a menu command, so mouse and menu share
 * one path. SetPortMenus builds the port items anew from the current port users and robots, and is
 * called again whenever a port assignment changes. Callbacks that may outlast the window hold a
 * guarded pointer or are removed when it is destroyed.
 */
#include "link/windows/InstrumentWindows.h"

#include "editors/GraphicShapes.h"
#include "editors/Selection.h"
#include "editors/windows/EditorViews.h"
#include "editors/windows/MainGraphic.h"
#include "editors/windows/frmConnect.h"
#include "link/InstrumentCommands.h"
#include "link/PortAssignment.h"
#include "link/PortHost.h"
#include "link/windows/InstrumentGaugeView.h"
#include "link/windows/frmFamilies.h"
#include "link/windows/frmInstrument.h"
#include "link/windows/frmInstrumentAlarms.h"
#include "link/windows/frmPorts.h"
#include "link/windows/frmUnits.h"
#include "model/installation/NewInstallation.h"
#include "model/objects/InstrumentFamily.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/clsInstrument.h"
#include "model/objects/clsRobot.h"
#include "platform/Prompter.h"
#include "shell/HookStatus.h"
#include "shell/MainMenuTree.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"
#include "shell/windows/FormHelpers.h"
#include "shell/windows/MainWindowHost.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

namespace orbel {

namespace {

// The instrument whose gauge was selected last, or none.
clsInstrument* GetCurrentInstrument() {
    // The cast turns both an empty selection and a selected object of another class into null. An
    // instrument without a control has no gauge to work on and counts as none.
    auto* instrument = dynamic_cast<clsInstrument*>(SelectedNode());
    return instrument && instrument->Control() ? instrument : nullptr;
}

void ResizeCurrent(double factor) {
    if (clsInstrument* instrument = GetCurrentInstrument()) instrument->ResizeInstrumentControl(factor);
}

// The instrument dialog for the selected instrument, not modal, owned by the main window.
void InstrumentSetting(MainWindowHost& main) {
    clsInstrument* instrument = GetCurrentInstrument();
    if (!instrument) return;
    frmInstrument& dialog = InstrumentDialog(&main);
    dialog.SetInstrument(instrument);
    dialog.show();
    dialog.raise();
}

// A flag of the selected instrument toggled; the menu's checks follow.
void Toggle(MainWindowHost& main, const std::function<void(clsInstrument&)>& change, bool refresh) {
    // The flag changes before EnableControls runs, since the menu's checks are to show the new
    // state. The connections are refreshed only for flags whose caller asks for it.
    clsInstrument* instrument = GetCurrentInstrument();
    if (!instrument) return;
    change(*instrument);
    main.EnableControls();
    if (refresh) RefreshConnections();
}

QStringList PortItemCaptions(MainWindowHost& main) {
    QStringList captions;
    // Counts up from 1 and ends at the first index without an item, so the array must have no
    // gaps. Item 0, shown when there are no port users, is left out.
    for (int i = 1; QAction* a = main.Item(MenuArrayId(QStringLiteral("mnuPort"), i)); ++i)
        captions << a->text();
    return captions;
}

// Close-port item n while the Logger runs: the robot's port closed for the programming tool,
// or opened again. The messages are the maker's own and are not translated.
void ClosePort(MainWindowHost& main, int n) {
    // The item carries only its number, and the robots are fetched afresh here, so n is checked
    // against the list as it is now. Item 1 stands for robots[0], the order in which SetPortMenus
    // wrote the captions.
    QAction* item = main.Item(MenuArrayId(QStringLiteral("mnuClosePort"), n));
    const std::vector<clsRobot*> robots = gRobots.Objects();
    if (!item || !gLoggerRunning || n < 1 || static_cast<std::size_t>(n) > robots.size()) {
        main.EnableControls();
        return;
    }
    clsRobot* robot = robots[static_cast<std::size_t>(n - 1)];
    SerialPort* port = robot->Programmer() ? gPortHost().PortOfUnit(*robot->Programmer()) : nullptr;
    // The check is turned by hand and then read as the wish: checked means give the port away,
    // unchecked means take it back. A declined close and a failed reopening turn it back, so that
    // it keeps showing the real state of the port.
    item->setChecked(!item->isChecked());
    const QString title = item->text();
    const QString crlf = QStringLiteral("\r\n");
    if (!port) {
        main.EnableControls();
        return;
    }
    if (item->isChecked()) {
        if (!port->IsOpen()) {
            MsgBox(QStringLiteral("The port is already closed!"), MsgButtons::OK, MsgIcon::Information,
                   title);
            item->setChecked(false);
            main.EnableControls();
            return;
        }
        QString text =
            QStringLiteral("This Action will close the serial port to make it available to PX7000.");
        // The stop goes out before the question is asked, because the port must still be open to
        // carry it. Choosing Cancel therefore leaves the robot stopped, which is why the answer to
        // Cancel reminds the user to restart it. The length 3 counts the SOH, the letter and the
        // CR.
        if (robot->State() == 3) {
            // A running unit is stopped first (SOH "I" CR), as the question says.
            port->Write(QByteArray("\x01I\r", 3));
            robot->SetBackcolor(1);
            text += crlf + crlf +
                    QStringLiteral("The robot was in Run mode and was stopped before closing the port.");
        }
        text +=
            crlf + QStringLiteral(
                       "When finished using the port, remember to click this menu again to reopen the port.");
        if (MsgBox(text, MsgButtons::OKCancel, MsgIcon::Information, title) == MsgResult::OK) {
            port->Close();
        } else {
            item->setChecked(false);
            MsgBox(QStringLiteral("The port was not closed") + crlf +
                       QStringLiteral("Do not forget to restart the robot if needed!"),
                   MsgButtons::OK, MsgIcon::Information, title);
        }
    } else {
        // Success is read from IsOpen afterwards. When another program still holds the port, the
        // item is checked again, so the next click unchecks it and comes back to this branch for
        // another try.
        port->Open();
        if (!port->IsOpen()) {
            MsgBox(QStringLiteral("Could not open the port!") + crlf +
                       QStringLiteral("Please retry this menu when the port is free."),
                   MsgButtons::OK, MsgIcon::Exclamation, title);
            item->setChecked(true);
        } else {
            MsgBox(QStringLiteral("The port was reopened.") + crlf +
                       QStringLiteral("Do not forget to restart the robot if needed!"),
                   MsgButtons::OK, MsgIcon::Information, title);
        }
    }
    main.EnableControls();
}

// A click on a gauge's part: the unit chooser on the unit label, the instrument dialog on the
// value label, and on the minimum and maximum marks when their menu items are enabled. The
// graphic has selected the instrument before.
void GaugeClicked(MainWindowHost& main, ModelObject* node, DrawnShape::Kind part) {
    if (!dynamic_cast<clsInstrument*>(node)) return;
    // The set-point mark has no command of its own: it falls to the default and its click ends
    // here without effect.
    const auto commandOf = [](DrawnShape::Kind p) -> const char* {
        switch (p) {
        case DrawnShape::GaugeUnit:
            return "mnuUnit";
        case DrawnShape::GaugeValue:
            return "mnuVal";
        case DrawnShape::GaugeMin:
            return "mnuMin";
        case DrawnShape::GaugeMax:
            return "mnuMax";
        default:
            return nullptr;
        }
    };
    const char* id = commandOf(part);
    if (!id) return;
    // The click has just changed the selection, so the items are brought up to date before
    // isEnabled is asked; otherwise the answer could belong to the instrument selected before.
    main.EnableControls();
    QAction* item = main.Item(QString::fromLatin1(id));
    // The value label opens the dialog whatever its item shows.
    if (item && (item->isEnabled() || part == DrawnShape::GaugeValue))
        main.RunCommand(QString::fromLatin1(id));
}

void ChooseGaugeFont(MainWindowHost& main) {
    clsInstrument* instrument = GetCurrentInstrument();
    if (!instrument) return;
    QFont start(instrument->FontName);
    // The same fallback of 8.25 points as in the drawn gauge, so the dialog opens with the size
    // the user sees.
    start.setPointSizeF(instrument->FontSize > 0 ? instrument->FontSize : 8.25);
    start.setBold(instrument->FontBold);
    start.setItalic(instrument->FontItalic);
    // The dialog starts from the value label's font.
    const std::optional<QFont> chosen = ChooseFont(&main, start);
    if (!chosen) return;
    instrument->FontName = chosen->family();
    // Qt reports -1 as the point size of a font that was sized in pixels; the instrument then
    // keeps the size it had.
    if (chosen->pointSizeF() > 0) instrument->FontSize = chosen->pointSizeF();
    instrument->FontBold = chosen->bold();
    instrument->FontItalic = chosen->italic();
    instrument->ResizeInstrumentControl(0);
}

} // namespace

void SetPortMenus(MainWindowHost& main) {
    // Without a root in the tree the menus stay as they are.
    if (!gNodes().Root()) return;
    const std::vector<PortMenuEntry> entries = ListPortUsers();
    MainWindowHost* host = &main;
    // The array's items count from 1, the entries from 0. The setup function may refer to the
    // entries because it is used while they live, but the command runs at a later click and so
    // keeps its own copy of the index. The item's text is read at that click, and a successful
    // change builds the menu again to bring the captions up to date.
    main.RebuildMenuArray(QStringLiteral("mnuPort"), QStringLiteral("mnuPorts"),
                          static_cast<int>(entries.size()), [&entries, host](QAction* a, int i) {
                              const PortMenuEntry& entry = entries[static_cast<std::size_t>(i - 1)];
                              a->setText(entry.caption);
                              const int index = entry.index;
                              host->SetCommand(MenuArrayId(QStringLiteral("mnuPort"), i), [host, a, index] {
                                  if (gPortHost().scChangePortNumber(index, a->text())) SetPortMenus(*host);
                              });
                          });
    // Item 0 is the placeholder: visible only while no port user is listed.
    if (QAction* first = main.Item(QStringLiteral("mnuPort(0)"))) first->setVisible(entries.empty());
    const std::vector<clsRobot*> robots = gRobots.Objects();
    // With the Logger stopped the count is 0, so no close items remain; with three robots and the
    // Logger running there are three. The command keeps the number rather than the robot, so no
    // pointer to a deleted robot can stay behind in a menu.
    const int closing = gLoggerRunning ? static_cast<int>(robots.size()) : 0;
    main.RebuildMenuArray(QStringLiteral("mnuClosePort"), QStringLiteral("mnuPorts"), closing,
                          [&robots, host](QAction* a, int i) {
                              a->setText(Translate(QStringLiteral("Close Port")) + QLatin1Char(' ') +
                                         robots[static_cast<std::size_t>(i - 1)]->Text());
                              a->setVisible(true);
                              host->SetCommand(MenuArrayId(QStringLiteral("mnuClosePort"), i),
                                               [host, i] { ClosePort(*host, i); });
                          });
}

// The main graphic must exist before this call, or no gauges are drawn. Commands are set each
// time, whereas the shared hooks are filled only when empty, so one that is already in place is
// kept.
void AttachInstrumentWindows(MainWindowHost& main) {
    MainWindowHost* host = &main;
    for (const char* id : {"mnuVal", "mnuMin", "mnuMax", "mnuDecimal"})
        main.SetCommand(QString::fromLatin1(id), [host] { InstrumentSetting(*host); });
    main.SetCommand(QStringLiteral("mnuUnit"), [host] {
        clsInstrument* instrument = GetCurrentInstrument();
        if (!instrument) return;
        frmUnits units(host);
        units.SetInstrument(instrument);
        units.exec();
    });
    main.SetCommand(QStringLiteral("mnuFamily"), [host] {
        clsInstrument* instrument = GetCurrentInstrument();
        if (!instrument) return;
        // With no family to choose from, the chooser would have nothing to show: a message and a
        // refreshed connections list take its place.
        if (gFamilies().Count() == 0) {
            MsgBox(Translate(QStringLiteral("No Instrument Families found!")), MsgButtons::OK,
                   MsgIcon::Exclamation);
            RefreshConnections();
            return;
        }
        frmFamilies families(host);
        families.SelectFamily(instrument->FamilyName);
        families.setWindowTitle(Translate(QStringLiteral("Instrument Family for")) + QLatin1Char(' ') +
                                instrument->Text());
        families.exec();
        // Cancelling gives null, and so does a name that the family list does not find; both leave
        // the instrument's family alone.
        InstrumentFamily* chosen = families.Cancel ? nullptr : gFamilies().Find(families.Family);
        if (chosen && chosen->ClassName() != instrument->FamilyName) {
            instrument->SetFamily(chosen);
            gDefaultFamily = chosen->ClassName();
            // A new family asks for the instrument's number on its bus.
            AskInstrumentNumber(*instrument);
        } else if (chosen) {
            // Choosing the same family again still applies it, but keeps the default family and
            // does not ask for a number.
            instrument->SetFamily(chosen);
        }
        RefreshConnections();
    });
    // The instruments list of the connections window.
    ConnectInstrumentHooks& connect = gConnectInstrumentHooks();
    // The owner comes from the caller, so this hook holds no window and needs no removal. The
    // popup hook below does hold one: it is guarded, and emptied when the window is destroyed.
    if (!connect.openInstrument)
        connect.openInstrument = [](clsInstrument& instrument, QWidget* owner) {
            SelectObject(&instrument);
            frmInstrument& dialog = InstrumentDialog(owner);
            dialog.SetInstrument(&instrument);
            dialog.show();
        };
    if (!connect.popupMenu) {
        QPointer<MainWindowHost> window(host);
        connect.popupMenu = [window](clsInstrument& instrument, const QPoint& globalPos) {
            if (!window) return;
            // The order matters: the menu's items work on the selected instrument, so it is
            // selected first, then the items are enabled to suit it, and only then does the menu
            // open.
            SelectObject(&instrument);
            window->EnableControls();
            if (QMenu* menu = window->Menu(QStringLiteral("mnuInstrument"))) menu->popup(globalPos);
        };
        QObject::connect(host, &QObject::destroyed, [] { gConnectInstrumentHooks().popupMenu = nullptr; });
    }
    // After the duplicate check the open Instruments Summary shows the instruments as they
    // are now; a closed one is not opened for it.
    if (!gRefreshInstrumentsSummary) {
        gRefreshInstrumentsSummary = [] {
            if (frmConnect* summary = OpenConnectionsWindow(ConnectMode::Instruments)) summary->RefreshList();
        };
        QObject::connect(host, &QObject::destroyed, [] { gRefreshInstrumentsSummary = nullptr; });
    }
    main.SetCommand(QStringLiteral("mnuProcessAlarms"), [host] {
        auto* alarms = new frmInstrumentAlarms(host);
        // The window is not modal and outlives this command, so it is allocated on the heap and
        // deletes itself on closing.
        alarms->setAttribute(Qt::WA_DeleteOnClose);
        alarms->show();
    });
    main.SetCommand(QStringLiteral("mnuNumber"), [] {
        if (clsInstrument* instrument = GetCurrentInstrument()) EnterInstrumentNumber(*instrument);
    });
    main.SetCommand(QStringLiteral("mnuGenerate"), [host] {
        Toggle(
            *host, [](clsInstrument& i) { i.TriggerAlarm = !i.TriggerAlarm; }, true);
    });
    main.SetCommand(QStringLiteral("mnuRegisterVisit"), [host] {
        Toggle(
            *host, [](clsInstrument& i) { i.ReportValues = !i.ReportValues; }, false);
    });
    main.SetCommand(QStringLiteral("mnuManual"), [host] {
        Toggle(
            *host,
            [](clsInstrument& i) {
                // The displayed value is read after the mode has changed and before it may be
                // cleared, so the needles restart from what the new mode shows. Going back to
                // automatic with the Logger running then empties the value, so the one entered by
                // hand does not stay as a reading. The redraw comes last, to pick up all of this.
                i.SetManual(!i.Manual);
                const QString shown = i.DisplayValue();
                i.ResetNeedles(shown, true);
                if (!i.Manual && gLoggerRunning) i.SetValue(std::nullopt);
                i.GraphicChanged();
            },
            true);
    });
    // The Ports menu.
    if (!main.onPortMenus) main.onPortMenus = [host] { SetPortMenus(*host); };
    NewInstallationHooks& installation = gNewInstallationHooks();
    if (!installation.setPortMenus) {
        // The wizard's hook outlives a main window: it goes with it.
        QPointer<MainWindowHost> window(host);
        // The hook is global and may be called after the window has gone, hence the guarded
        // pointer beside the removal on destruction.
        installation.setPortMenus = [window] {
            if (window) SetPortMenus(*window);
        };
        QObject::connect(host, &QObject::destroyed, [] { gNewInstallationHooks().setPortMenus = nullptr; });
    }
    main.SetCommand(QStringLiteral("mnuDefinePorts"), [host] {
        // The menus are rebuilt before the dialog opens and again whenever it reports an
        // assignment. exec does not return until the dialog closes, so the local dialog lives as
        // long as its callback is needed.
        SetPortMenus(*host);
        frmPorts dialog(host);
        dialog.assigned = [host] { SetPortMenus(*host); };
        dialog.exec();
        host->activateWindow();
    });
    main.SetCommand(QStringLiteral("mnuCheckAvailable"), [host] {
        // The captions of the port items, as they stand at the click, are the list to test, and
        // the command's own caption goes along with them. An absent item gives an empty caption.
        QAction* item = host->Item(QStringLiteral("mnuCheckAvailable"));
        TestSerialPorts(PortItemCaptions(*host), item ? item->text() : QString());
    });
    main.SetCommand(QStringLiteral("mnuFontIns"), [host] { ChooseGaugeFont(*host); });
    {
        QPointer<MainWindowHost> window(host);
        // The connection number is copied into the destroyed handler, which ends the subscription
        // together with the window.
        const EventConnection clicks = gObjectClicked().Connect(
            [window](ModelObject* node, DrawnShape::Kind part) {
                if (window) GaugeClicked(*window, node, part);
            },
            QStringLiteral("link"));
        QObject::connect(host, &QObject::destroyed, [clicks] { gObjectClicked().Disconnect(clicks); });
    }
    main.SetCommand(QStringLiteral("mnuSmallerIns"), [] { ResizeCurrent(0.9); });
    main.SetCommand(QStringLiteral("mnuLargerIns"), [] { ResizeCurrent(1.1); });
    main.SetCommand(QStringLiteral("mnuResetNeedles"), [] {
        // Covers the instruments of the whole model, not just the selected one. Each one's needles
        // restart from the value it shows now, and each gauge is then redrawn.
        for (auto* instrument : ObjectsOfClass<clsInstrument>(clsInstrument::kClassName, nullptr, true)) {
            const QString shown = instrument->DisplayValue();
            instrument->ResetNeedles(shown, true);
            instrument->GraphicChanged();
        }
    });
    // The gauges are drawn on the main graphic while it lives.
    if (MainGraphic* graphic = gMainGraphic()) {
        // The view has no Qt parent, so the graphic's destroyed signal ends its life. Qt has
        // already cleared guarded pointers when that signal is sent, so the view's destructor sees
        // the graphic as gone and leaves the scene items alone.
        auto* gauges = new InstrumentGaugeView(graphic);
        QObject::connect(graphic, &QObject::destroyed, [gauges] { delete gauges; });
    }
}

void ListInstrumentWindowsHooks(HookList& list) {
    (void)list; // the Ports menu's hooks are listed by their owners
    // AttachInstrumentWindows fills both hooks, this one by way of the gauge view, so it is empty
    // while no such view exists.
    list.Add(QStringLiteral("Instruments.gaugeTextHeight"), gGaugeTextHeight);
    list.Add(QStringLiteral("Instruments.refreshSummary"), gRefreshInstrumentsSummary);
}

} // namespace orbel
