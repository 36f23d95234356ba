#pragma once

// The AAX entry as this headless build has it: the module describes its effect to a collection that
// the host supplies; the description carries the function that creates an instance.

#include "formats/FormatExport.h"
#include "platform/iplug/IHostedPlugin.h"

#include <cstdint>

using AAX_Result = int32_t;
using AAX_CTypeID = uint32_t;

enum : AAX_Result
{
  AAX_SUCCESS = 0,
  AAX_ERROR_NULL_OBJECT = -20001,
};

enum AAX_EStemFormat : int32_t
{
  AAX_eStemFormat_None = 0,
  AAX_eStemFormat_Mono = 1,
  AAX_eStemFormat_Stereo = 2,
};

enum AAX_EPlugInCategory : uint32_t
{
  AAX_ePlugInCategory_None = 0,
};

struct AAX_AlgorithmDescription
{
  AAX_CTypeID mPlugInTypeID = 0;
  AAX_CTypeID mAudioSuiteTypeID = 0;
  AAX_CTypeID mManufacturerID = 0;
  AAX_CTypeID mProductID = 0;
  AAX_EStemFormat mInputStemFormat = AAX_eStemFormat_None;
  AAX_EStemFormat mOutputStemFormat = AAX_eStemFormat_None;
  bool mCanBypass = false;
  bool mUsesTransport = false;
  bool mMIDIInput = false;
  bool mMIDIOutput = false;
  bool mMIDIGlobal = false;
};

// The returned instance belongs to the caller; null when construction fails.
using AAX_CreateProc = iplug::IHostedPlugin* (*)();

// Strings point into the module and stay valid while it is loaded.
struct AAX_EffectDescription
{
  static constexpr int kMaxAlgorithms = 2;

  const char* mEffectID = "";
  const char* mEffectName = "";
  AAX_EPlugInCategory mCategory = AAX_ePlugInCategory_None;
  int mNumAlgorithms = 0;
  AAX_AlgorithmDescription mAlgorithms[kMaxAlgorithms] = {};
  AAX_CreateProc mCreate = nullptr;
};

class AAX_ICollection
{
public:
  virtual AAX_Result SetManufacturerName(const char* name) = 0;
  virtual AAX_Result AddPackageName(const char* name) = 0;
  virtual AAX_Result SetPackageVersion(uint32_t version) = 0;
  virtual AAX_Result AddEffect(const AAX_EffectDescription& effect) = 0;

protected:
  ~AAX_ICollection() = default;
};

using AAX_GetEffectDescriptionsProc = AAX_Result (*)(AAX_ICollection*);

extern "C" KL_FORMAT_EXPORT AAX_Result GetEffectDescriptions(AAX_ICollection* collection);
