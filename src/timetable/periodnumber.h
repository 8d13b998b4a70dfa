#pragma once

// The reader of 节序 sits in core, below the shared state that reads the bell times by it.
#include "core/periodnumber.h"
