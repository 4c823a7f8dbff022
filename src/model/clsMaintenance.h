#pragma once
// clsMaintenance: stored class name "Maintenance". The plan of a preventive maintenance of
// its parent object: five criteria with their prewarn margins, the texts shown when it is
// due and the moment of the last reset. Counting and status work on these fields.

#include "model/ModelGlobals.h"
#include "model/ModelObject.h"

#include <array>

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

    void SetNode() override;
    QString MakeData() override;
    void ReadData(const QString& rest) override;
    _xmlNode* MakeDataXML(_xmlNode* parent) override;
    void ReadDataXML(_xmlNode* element) override;

private:
    static std::size_t Slot(int i) { return static_cast<std::size_t>(i >= 1 && i <= kCriteria ? i : 0); }
    std::array<double, kCriteria + 1> criteria_{};
    std::array<std::int32_t, kCriteria + 1> prewarns_{};
};

} // namespace orbel
