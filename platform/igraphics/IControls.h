#pragma once

// Every stock control at once.
#include "platform/igraphics/IPanelControl.h"
#include "platform/igraphics/ITextControl.h"
#include "platform/igraphics/IVButtonControl.h"
#include "platform/igraphics/IVGroupControl.h"
#include "platform/igraphics/IVKnobControl.h"
#include "platform/igraphics/IVLabelControl.h"
#include "platform/igraphics/IVSliderControl.h"
#include "platform/igraphics/IVSwitchControl.h"
#include "platform/igraphics/IVTabSwitchControl.h"
#include "platform/igraphics/IVToggleControl.h"
