/*
 * Binds two report commands of the main window to lambdas that run each time their menu item is
 * chosen. The first needs only the quick report file on disk; the second asks the baskets database
 * whether its Session table has rows before it opens the analyzer. Both do nothing when their
 * source is absent, and only an empty table is reported to the user.
 */
#include "records/windows/AnalyzerWiring.h"

#include "model/objects/BasketsDatabase.h"
#include "platform/Database.h"
#include "platform/Prompter.h"
#include "platform/TextFile.h"
#include "records/BasketQuickReport.h"
#include "records/windows/frmAnalyzer.h"
#include "shell/Translate.h"
#include "shell/windows/MainWindowHost.h"
#include "shell/windows/frmReport.h"

#include <QAction>
#include <QFont>
#include <QPointer>
#include <QTextEdit>

namespace orbel {

void AttachAnalyzer(MainWindowHost& main) {
    // A QPointer turns null once the window is destroyed, so the stored command can test it before
    // use.
    QPointer<MainWindowHost> window(&main);
    main.SetCommand(QStringLiteral("mnuBaskets"), [] {
        const QString path = BasketQuickReportPath();
        if (!FileExists(path)) return;
        frmReport& report = ReportWindow();
        report.txtBox->setFont(QFont(QStringLiteral("Courier New")));
        report.setWindowTitle(Translate(QStringLiteral("Quick Report Baskets")));
        report.SetTyp(QString());
        report.show();
        report.Report(path);
    });
    main.SetCommand(QStringLiteral("mnuAnalyzer"), [window] {
        Database* db = gBasketsDatabase();
        if (!db || !window) return;
        bool any = false;
        try {
            any = db->Scalar(QStringLiteral("SELECT COUNT(*) FROM Session")).toInt() > 0;
        } catch (const DatabaseError&) {
            return;
        }
        if (!any) {
            const QAction* item = window->Item(QStringLiteral("mnuAnalyzer"));
            MsgBox(Translate(QStringLiteral("No baskets have been created!")), MsgButtons::OK,
                   MsgIcon::Information, item ? item->text() : QString());
            return;
        }
        (new frmAnalyzer(window))->show();
    });
}

} // namespace orbel
