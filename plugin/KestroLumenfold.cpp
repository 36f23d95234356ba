#include "plugin/KestroLumenfold.h"

#include <exception>

#include "editor/MainGUI.h"
#include "platform/iplug/MakePlug.h"
#include "platform/iplug/WDLMutex.h"
#include "plugin/Identity.h"

KestroLumenfold::KestroLumenfold(const iplug::InstanceInfo& info)
: iplug::IPlugVST3(info, identity::kConfig)
{
  InitParameters();

  // Each module keeps its own defaults until the first parameter notification reaches it.
  mComp = std::make_unique<SimpleComp>();
  mClipper = std::make_unique<Clipper>();
  mLimiter = std::make_unique<Limiter>();
  mEqualizer = std::make_unique<equalizer>(kNumEqBands);

  for (int slot = 0; slot < kNumModules; ++slot)
    mModulesOrder[static_cast<std::size_t>(slot)].store(static_cast<EModule>(slot));

  mSpectrum = std::make_unique<SpectrumFeed>();

  // Stored as a state document, so that recalling it restores the defaults.
  MakeDefaultPreset("Default", 1);

  InstallEditorFunctions();
}

KestroLumenfold::~KestroLumenfold()
{
  // The editor's controls refer to the layout and the bands: they go before either.
  CloseEditor();
  // The modules go first; the meters, the oversampler and then the spectrum follow as members.
  mComp.reset();
  mClipper.reset();
  mLimiter.reset();
  mEqualizer.reset();
}

namespace iplug
{

IPlugHeadless* MakePlug(const InstanceInfo& info)
{
  // Hosts may create instances from several threads; construct one at a time.
  static WDL_Mutex sConstructionLock;
  WDL_MutexLock lock(&sConstructionLock);
  try
  {
    return new KestroLumenfold(info);
  }
  catch (const std::exception&)
  {
    // No exception crosses into the host: the format entries report a failed construction.
    return nullptr;
  }
}

} // namespace iplug
