#pragma once

// The name, as hosts and the editor's about box show it.
inline constexpr const char* kPluginName = "KestroLumenfold";
// The same name as the editor's footer title writes it, words apart.
inline constexpr const char* kPluginTitle = "Kestro Lumenfold";
