#include "model/objects/LiftSpeeds.h"

#include "platform/NumberText.h"

#include <cmath>

namespace orbel {

LiftSpeedTable MakeLiftSpeeds(const QString& model) {
    LiftSpeedTable table{};
    float top = 50.0f;
    if (model == QLatin1String("TQ52") || model == QLatin1String("LM30CJ"))
        top = 20.0f;
    else if (model == QLatin1String("TQ52S"))
        top = 100.0f;

    table[1] = 0.2f;
    table[kLiftSpeedSteps] = top;
    const double ratio = std::pow(10.0, std::log(static_cast<double>(table[kLiftSpeedSteps] / table[1])) /
                                            std::log(10.0) / (kLiftSpeedSteps - 1));
    // Each step from the stored single-precision value of the one before; the last
    // step is overwritten by the product, as the units' tables were built.
    for (int i = 2; i <= kLiftSpeedSteps; ++i)
        table[i] = static_cast<float>(static_cast<double>(table[i - 1]) * ratio);
    // The fast model's table is the 0.2 to 100 scale times five (1 to 500).
    if (top == 100.0f)
        for (int i = 1; i <= kLiftSpeedSteps; ++i)
            table[i] = table[i] * 5.0f;
    for (int i = 1; i <= kLiftSpeedSteps; ++i) {
        // Three decimals, half to even.
        table[i] = static_cast<float>(RoundHalfEven(static_cast<double>(table[i]) * 1000.0) / 1000.0);
    }
    return table;
}

} // namespace orbel
