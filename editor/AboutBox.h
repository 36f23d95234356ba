#pragma once

#include <string>

// The about box's text: the plug-in's name and version.
std::string AboutText();

// The day this editor was built, as "Dec 3 2026": English month abbreviation, day without a
// leading blank or zero, four-digit year, single blanks between.
std::string BuildDate();
