/*
 * Seeds the Mersenne Twister from one std::random_device draw.
 */
#include "scheduling/randomsource.h"

SystemRandom::SystemRandom() : SeededRandom(std::random_device{}()) {}
