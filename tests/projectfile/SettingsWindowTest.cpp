/*
 * Checks the settings window's tree against the global settings behind it: which rows it lists,
 * how they read, and when an edit goes through. The fixture resets the settings before a test body
 * builds its window. Edits take their input from the product's scripted prompter, so an answer is
 * queued before the call that uses it.
 */
#include "support/TestProduct.h"

#include "shell/ProjectSettings.h"
#include "shell/ShellGlobals.h"
#include "app/windows/frmSettings.h"

#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace orbel;

namespace {

// Matches the label kept in the row's user data, since the visible text also carries the value and
// changes with an edit. Looks only at the children of groups; null means the row is not listed.
QTreeWidgetItem* Node(frmSettings& w, const QString& label) {
    for (int g = 0; g < w.tvwBox->topLevelItemCount(); ++g) {
        QTreeWidgetItem* group = w.tvwBox->topLevelItem(g);
        for (int i = 0; i < group->childCount(); ++i)
            if (group->child(i)->data(0, Qt::UserRole).toString() == label) return group->child(i);
    }
    return nullptr;
}

struct SettingsWindow : ::testing::Test {
    void SetUp() override {
        SetDefaultSettings();
        gAlertsTimerInterval = 10000;
    }
    // Supervisor mode is a global, so left on it would carry over into the next test.
    void TearDown() override { gSupervisorMode = kFalse; }
    test::TestProduct product;
};

} // namespace

TEST_F(SettingsWindow, ShowsGroupsAndValues) {
    frmSettings w;
    ASSERT_EQ(w.tvwBox->topLevelItemCount(), 5);
    EXPECT_EQ(w.tvwBox->topLevelItem(0)->text(0), QStringLiteral("Various"));
    QTreeWidgetItem* db = Node(w, SettingLabel::kMaxDatabaseSize);
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(db->text(0), QStringLiteral("Max Database Size (100 to 1000 MB) = 100 MB"));
    // The conditional rows are not listed without a carriage module or label associations.
    EXPECT_EQ(Node(w, SettingLabel::kRestartNumbering), nullptr);
    EXPECT_EQ(Node(w, SettingLabel::kPhysicalNumber), nullptr);
}

TEST_F(SettingsWindow, EditsOnlyInSupervisorModeAndKeepsCancelledValues) {
    frmSettings w;
    QTreeWidgetItem* alarms = Node(w, SettingLabel::kAlarmsRefresh);
    ASSERT_NE(alarms, nullptr);
    EXPECT_FALSE(w.EditSetting(alarms));
    // The refusal comes before any question is put to the user.
    EXPECT_TRUE(product.prompter.shown.empty());

    gSupervisorMode = kTrue;
    product.prompter.AnswerInput(QStringLiteral("45"));
    EXPECT_TRUE(w.EditSetting(alarms));
    // The row shows seconds and the global holds milliseconds: 45 becomes 45000.
    EXPECT_EQ(gAlertsTimerInterval, 45000);
    EXPECT_EQ(alarms->text(0), QStringLiteral("Alarms Refresh rate (10 to 60 seconds) = 45"));

    product.prompter.AnswerInput(std::nullopt);
    EXPECT_FALSE(w.EditSetting(alarms));
    EXPECT_EQ(gAlertsTimerInterval, 45000);
    // Group nodes edit nothing.
    EXPECT_FALSE(w.EditSetting(alarms->parent()));
}
