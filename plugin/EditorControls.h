#pragma once

#include <array>

#include "vocabulary/Modules.h"
#include "vocabulary/Tags.h"

class KCaptionControl;
class KSpectrumAnalyzerGUI;
class KThresholdKnobControl;
class KVMeter;
class KVTabSwitchControl;

namespace iplug::igraphics
{
class IGraphics;
class IVToggleControl;
} // namespace iplug::igraphics

// The controls of the open editor that the plug-in feeds, found by their tags once the layout is
// built. A control the layout lacks, or one of another kind under its tag, is null here, and the
// feed leaves it out. Empty while no editor is open.
//
// Threads: user-interface thread only.
struct EditorControls
{
  // Input level and gain reduction of a dynamics page.
  struct DynamicsMeters
  {
    KVMeter* input = nullptr;
    KVMeter* gainReduction = nullptr;
  };

  EditorControls() = default;
  explicit EditorControls(iplug::igraphics::IGraphics& ui);

  KVTabSwitchControl* moduleTabs = nullptr;
  KSpectrumAnalyzerGUI* analyzer = nullptr;
  // Indexed by module id.
  std::array<iplug::igraphics::IVToggleControl*, kNumModules> bypassToggles{};
  DynamicsMeters clipMeters;
  DynamicsMeters compMeters;
  DynamicsMeters limitMeters;
  KThresholdKnobControl* compThreshold = nullptr;
  // In ELoudnessMeter order.
  std::array<KCaptionControl*, kNumLoudnessMeters> loudnessReadOuts{};
};
