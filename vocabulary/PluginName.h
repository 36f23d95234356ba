#pragma once

// The name, as hosts and the editor's about box show it.
inline constexpr const char* kPluginName = "KestroLumenfold";
