#pragma once
// The shared report window: every textual report of the program (the structure report,
// the maintenances report, version information, quick reports, any text or text file) in
// a rich text view, or a list view for tabular reports, with tab stops in millimetres,
// font, wrapping, saving as text or RTF, captures and its shortcut list.

#include <QMainWindow>
#include <functional>

class QAction;
class QStackedWidget;
class QTextEdit;
class QTreeWidget;

namespace orbel {

class frmReport : public QMainWindow {
public:
    explicit frmReport(QWidget* parent = nullptr);

    // The report type: "Structure", "Maintenances" and "ShortCuts" have their own
    // behaviour, any other text is a free title, an empty text resets the window.
    void SetTyp(const QString& typ);
    QString Typ() const { return typ_; }
    // Builds or shows the report of the current type; for a free type the text, or the
    // file the text names.
    void Report(const QString& textOrFile = {});
    void StructureReport();
    // A shortcut list file to show as the report "ShortCuts".
    void Shorts(const QString& path, QWidget* window);

    double TabWidth() const { return tabWidth_; }
    bool ListViewShown() const;
    void ShowListView(bool list);

    // Menu commands.
    void SaveAs();
    void SetTabs();
    void ToggleWrap();
    void ChooseFont();

    QTextEdit* txtBox;
    QTreeWidget* lstBox;
    QAction* mnuSaveAs;
    QAction* mnuToggle;
    QAction* mnuFont;
    QAction* mnuTabs;
    QAction* mnuWrap;
    QAction* mnuWhole;
    QAction* mnuCapture;
    QAction* mnuShortcuts;

    // The maintenances report and its list's Enter action come from the records.
    static std::function<void(frmReport&)>& MaintenancesReport();
    static std::function<void(frmReport&)>& MaintenancesEnter();
    // The list export of the records' windows (tab-delimited).
    static std::function<void(QTreeWidget&, QWidget&)>& ExportTabDelimited();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QStackedWidget* stack_;
    QString typ_;
    double tabWidth_ = 10;
    QString shortsPath_;
};

// The one report window of the program, made on first use.
frmReport& ReportWindow();
// Sets the type and shows the report window (the report menus).
void ShowReport(const QString& typ);

} // namespace orbel
