#pragma once

#include <string>

// Texts of the loudness read-outs, one decimal. Silence and missing measurements read "-inf"
// the same on every platform, never as a number out of a sentinel.
std::string LoudnessReadOut(double lufs);
// A true peak arrives as a linear amplitude and reads in dB.
std::string TruePeakReadOut(double amplitude);
