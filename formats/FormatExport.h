#pragma once

// Marks a format entry as exported from its module; everything else in a module stays hidden.
#define KL_FORMAT_EXPORT __attribute__((visibility("default")))
