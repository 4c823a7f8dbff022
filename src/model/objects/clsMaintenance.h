#pragma once
// clsMaintenance: stored class name "Maintenance". The plan of a preventive maintenance of
// its parent object: five criteria with their prewarn margins, the texts shown when it is
// due and the moment of the last reset. Counting and status work on these fields.

#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelObject.h"

#include <array>
#include <functional>
#include <vector>

namespace orbel {

class clsMaintenance : public ModelObject {
public:
    static inline const QString kClassName = QStringLiteral("Maintenance");
    static constexpr int kCriteria = 5;
    clsMaintenance();

    QString Message;
    QString Instruction;
    bool GeneratesAlarm = false;
    // The moment of the last reset as a date serial (days since 30 December 1899).
    double HourReset = 0;
    // Criteria and prewarns 1 to 5 (0 unused): baskets, hours, interval days, date, weekly.
    double& Criteria(int i) { return criteria_[Slot(i)]; }
    std::int32_t& Prewarn(int i) { return prewarns_[Slot(i)]; }
    // The criteria and prewarns of a new maintenance.
    void ResetCriteria();

    // The owner's use when the maintenance was last done: its basket count and its operation
    // hours (OperationDone: the base's Operation() answers hours of the owner's kind), and the
    // day of the last reset as a whole day number.
    std::int32_t Baskets = 0;
    double OperationDone = 0;
    std::int32_t Reset = 0;

    // 0 OK, 1 Prewarn, 2 Due, as the last check found it.
    std::int16_t Status() const { return status_; }
    QString Answer() const { return answer_; }
    // The panel's tooltip: the message while not OK, else the owner's text.
    QString ToolTip() const { return tooltip_; }
    // The alarm raised for the due state (weak: empty once the alarm is gone).
    ObjectRef<WeakTarget> CurrentAlarm;

    // The owner's basket count, its operation hours and the present moment three times; empty
    // without owner.
    std::vector<double> Actual() const;
    // What remains of each criterion, used or not: baskets, hours, days, days, days.
    std::vector<double> Remains();
    // Days from now to the due moment of the weekly criterion (0 when unused).
    double NextPeriodDate();
    bool PeriodPassed() const { return periodPassed_; }
    // Recomputes the status, the picture, the node icon, the tooltip, the alarm and the
    // window; answer receives the owner's text and the status text.
    int CheckStatus(QString& answer);
    // The maintenance was done: the counters take the owner's present use and the moment.
    void MaintenanceDone();
    // The picture, node icon, visibility and tooltip of the present status, without a check.
    void RefreshPanel() { ShowStatus(); }
    // Shows the label and blinks it five times, 50 ms per half, on the scheduler's timers.
    void FlashPanel();

    void SetNode() override;
    bool Visible() const override { return ControlVisible(); }
    void SetVisible(bool visible) override;
    void Move(float x, float y, float w, float h) override;
    void Zorder(int pos) override;
    void Remove() override;
    ModelObject* CopyObject(ModelObject* target) override;
    QString MakeData() override;
    void ReadData(const QString& rest) override;
    _xmlNode* MakeDataXML(_xmlNode* parent) override;
    void ReadDataXML(_xmlNode* element) override;

    // The status pictures of the main graphic (files of the images folder).
    static QString StatusPicture(int status);

private:
    void ShowStatus();
    std::int16_t status_ = 0;
    QString answer_;
    QString tooltip_;
    bool periodPassed_ = false;
    static std::size_t Slot(int i) { return static_cast<std::size_t>(i >= 1 && i <= kCriteria ? i : 0); }
    std::array<double, kCriteria + 1> criteria_{};
    std::array<std::int32_t, kCriteria + 1> prewarns_{};
};

// What a maintenance asks of the higher layers; empty hooks do nothing.
struct MaintenanceHooks {
    // Raises the "Maintenance Due" alarm with that description; none when refused.
    std::function<WeakTarget*(clsMaintenance&, const QString& description)> raiseDueAlarm;
    std::function<void(WeakTarget* alarm, const QString& description)> describeAlarm;
    // Marks the alarm reset (and saved) and takes it out of the current alarms when drop.
    std::function<void(WeakTarget* alarm, bool drop)> resetAlarm;
    // Refreshes the open window of this maintenance, or opens a new one; due: kept on screen.
    std::function<void(clsMaintenance&, bool due)> showWindow;
    // The first current alarm on this maintenance leaves the current alarms (removal).
    std::function<void(clsMaintenance&)> dropAlarm;
};
MaintenanceHooks& gMaintenanceHooks();
// The main window's "Show all Maintenances" is checked.
inline bool gShowAllMaintenances = false;
// Checks every maintenance of the installation, in tree order.
void CheckAllMaintenanceObjects();

} // namespace orbel
