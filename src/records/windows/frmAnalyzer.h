#pragma once
// The baskets analyzer (frmAnalyzer): search criteria at the right, the result list at the
// left with a bar between them that shares the width, the basket actions, the user's own and
// saved queries; the visits window (frmVisits) of one stored basket; and the analyzer's own
// alarm list window, holding the alarms of its last search. The logic lives in records/AnalyzerSearch.h and
// records/VisitsList.h.

#include "records/AnalyzerSearch.h"
#include "records/windows/AlarmWindows.h"

#include <QDialog>
#include <QMainWindow>
#include <QPointer>
#include <memory>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLineEdit;
class QMenu;
class QPushButton;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;

namespace orbel {

class clsAlarm;

class frmVisits : public QMainWindow {
public:
    explicit frmVisits(QWidget* parent = nullptr);
    ~frmVisits() override;
    // Fills the list for the basket with that Baskets.Counter; a title makes the caption.
    void LoadValues(qint64 counter, const QString& title);
    QTreeWidget* lstBox;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    int clickedTag_ = -1;
};

// The alarms of a search in an alarm list window of its own, which owns them: the alarms
// were read back from the records and belong to no session.
class frmBasketAlarms : public frmAlarms {
public:
    explicit frmBasketAlarms(QWidget* parent = nullptr);
    void SetCollection(std::vector<std::unique_ptr<clsAlarm>> alarms, const QString& title);
    int Count() const { return static_cast<int>(alarms_.size()); }
    QTreeWidget* lstAlarms;

private:
    std::vector<std::unique_ptr<clsAlarm>> alarms_;
};

class frmAnalyzer : public QMainWindow {
public:
    explicit frmAnalyzer(QWidget* parent = nullptr);
    ~frmAnalyzer() override;

    // Runs at load; public for the window's own tests.
    void FillAnalyzerLists();
    // Builds the summary and, for an empty query, the query of the criteria; unless buildOnly
    // runs it and fills the list. Returns the summary.
    QString SearchBaskets(QString& query, bool buildOnly);
    void Search();
    AnalyzerCriteria Criteria() const;
    void ChooseSession(int index);

    // Basket actions.
    void VisitDetails();
    void EditDescription();
    void ShowAlarms();
    void Productivity();
    void SaveAs();
    // Saved queries.
    void EditSavedSQL(const QString& pathOrEmpty);
    void ListSavedSQLs();
    void OpenSavedSQL(const QString& fileName);
    static QString SavedQueryFolder();

    const AnalyzerResult& Result() const { return result_; }
    bool AskToConfirm() const;
    // The most rows a search reads (RunAnalyzerQuery).
    int maxResultRows = kAnalyzerResultRows;

    QComboBox* cboSession;
    QDateTimeEdit* datFrom;
    QDateTimeEdit* datTo;
    QCheckBox* chkUseID;
    QTreeWidget* lstCode;
    QTreeWidget* lstOperators;
    QTreeWidget* lstAlarms;
    QCheckBox* chkRemark; // chkBask(2)
    QCheckBox* chkExclude0;
    QLineEdit* txtBarCode;
    QCheckBox* chkCase;
    QLineEdit* txtDesc;
    QCheckBox* chkDesc;
    QComboBox* cboMax;
    QPushButton* cmdSearch;
    QTreeWidget* lstBox;
    QSplitter* splitter;
    QAction* mnuConfirm;
    QMenu* mnuSQLs;
    QAction* mnuNoSQLs;
    frmVisits* Visits() const { return visits_; }
    frmBasketAlarms* AlarmsWindow() const { return alarmsWindow_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CriteriaChanged();
    void CheckDates(QDateTimeEdit* changed);
    void LoadVisits(QTreeWidgetItem* item);
    QString ListCaption() const;
    AnalyzerResult result_;
    QString lastQuery_;
    QString whereText_;
    QList<int> sessionNumbers_;
    QPointer<frmVisits> visits_;
    QPointer<frmBasketAlarms> alarmsWindow_;
    int noticeCount_ = 0;
    bool filling_ = false;
};

} // namespace orbel
