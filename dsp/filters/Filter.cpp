/*
 * Holds a filter's parameter values and passes each change to the subclass through
 * onParamsChanged, or through onParamsModulated for a modulation. Out-of-range indices are ignored
 * on write and read back as 0.
 */
#include "dsp/filters/Filter.h"

namespace Dsp
{

Params Filter::getDefaultParams() const
{
  Params params;
  // Only the first getNumParams entries take defaults; the rest stay as Params builds them.
  for (int i = 0; i < getNumParams(); ++i)
    params[i] = getParamInfo(i).defaultValue;
  return params;
}

double Filter::getParam(int index) const
{
  return index >= 0 && index < getNumParams() ? m_params[index] : 0.0;
}

void Filter::setParams(const Params& parameters)
{
  m_params = parameters;
  onParamsChanged();
}

void Filter::setParam(int index, double value)
{
  if (index < 0 || index >= getNumParams())
    return;
  m_params[index] = value;
  onParamsChanged();
}

void Filter::modulateParam(int index, double value)
{
  if (index < 0 || index >= getNumParams())
    return;
  m_params[index] = value;
  onParamsModulated();
}

void Filter::setParamById(int id, double value)
{
  // An unknown id gives -1, which setParam ignores.
  setParam(findParamId(id), value);
}

int Filter::findParamId(int id) const
{
  for (int i = 0; i < getNumParams(); ++i)
    if (getParamInfo(i).id == id)
      return i;
  return -1;
}

} // namespace Dsp
