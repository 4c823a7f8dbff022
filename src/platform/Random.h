#pragma once
// The program's one source of random numbers: simulated instrument values, made-up barcode
// labels and validation runs draw from it. Seeded, it repeats its sequence exactly on every
// compiler and library (the conversion to numbers is our own, not the library's
// distributions, whose results differ between implementations).

#include <cstdint>
#include <random>

namespace orbel {

class RandomSource {
public:
    explicit RandomSource(std::uint64_t seed = 20070701) : engine_(seed) {}
    void Seed(std::uint64_t seed) { engine_.seed(seed); }
    // Uniform in [0, 1).
    double Next() { return static_cast<double>(engine_() >> 11) * (1.0 / 9007199254740992.0); }
    // Uniform whole number from low to high, both included.
    int Between(int low, int high) {
        if (high <= low) return low;
        const auto span = static_cast<std::uint64_t>(high - low) + 1;
        return low + static_cast<int>(engine_() % span);
    }

private:
    std::mt19937_64 engine_;
};

RandomSource& gRandom();

} // namespace orbel
