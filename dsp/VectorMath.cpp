#include "dsp/VectorMath.h"

#include <cmath>

#if defined(__x86_64__) && defined(__GLIBC__)
#include <emmintrin.h>

// libmvec's two-lane SSE2 entry points, under their vector-ABI names.
extern "C" __m128d _ZGVbN2v_log(__m128d);
extern "C" __m128d _ZGVbN2v_exp(__m128d);
extern "C" __m128d _ZGVbN2v_tanh(__m128d);

namespace
{
void Apply(const double* in, double* out, int n, __m128d (*lanes)(__m128d))
{
  int i = 0;
  for (; i + 2 <= n; i += 2)
    _mm_storeu_pd(out + i, lanes(_mm_loadu_pd(in + i)));
  // The odd value left over goes through the same code as the pairs.
  if (i < n)
    out[i] = _mm_cvtsd_f64(lanes(_mm_set1_pd(in[i])));
}
}

void VectorLog(const double* in, double* out, int n)
{
  Apply(in, out, n, _ZGVbN2v_log);
}

void VectorExp(const double* in, double* out, int n)
{
  Apply(in, out, n, _ZGVbN2v_exp);
}

void VectorTanh(const double* in, double* out, int n)
{
  Apply(in, out, n, _ZGVbN2v_tanh);
}

#else

void VectorLog(const double* in, double* out, int n)
{
  for (int i = 0; i < n; ++i)
    out[i] = std::log(in[i]);
}

void VectorExp(const double* in, double* out, int n)
{
  for (int i = 0; i < n; ++i)
    out[i] = std::exp(in[i]);
}

void VectorTanh(const double* in, double* out, int n)
{
  for (int i = 0; i < n; ++i)
    out[i] = std::tanh(in[i]);
}

#endif
