#pragma once

// The filter-design library: designs, plain and smoothed filter objects.
#include "dsp/filters/Butterworth.h"
#include "dsp/filters/FilterDesign.h"
#include "dsp/filters/RBJ.h"
#include "dsp/filters/SmoothedFilterDesign.h"
