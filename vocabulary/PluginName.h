#pragma once

// Name and version, as hosts and the editor's about box show them.
inline constexpr const char* kPluginName = "KestroLumenfold";
inline constexpr const char* kPluginVersion = "1.0.4";
