#pragma once

#include <random>

// The draws of the batch and automatic placements, uniform in [0, 1). Injected, so a seeded
// run is reproducible; the program's own source is seeded once from the system.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual double next() = 0;
};

// A fixed sequence for a given seed.
class SeededRandom : public RandomSource {
public:
    explicit SeededRandom(unsigned seed) : m_engine(seed) {}
    double next() override { return std::uniform_real_distribution<double>(0.0, 1.0)(m_engine); }

private:
    std::mt19937 m_engine;
};

// Seeded from the system's entropy when made.
class SystemRandom : public SeededRandom {
public:
    SystemRandom();
};
