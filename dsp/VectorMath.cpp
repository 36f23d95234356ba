#include "dsp/VectorMath.h"

#include <algorithm>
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

double VectorPeak(const double* in, int n, double from)
{
  const __m128d signBit = _mm_set1_pd(-0.0);
  // Two accumulators, so that consecutive maxima do not wait on each other; the order in which
  // the values meet does not change the largest one.
  __m128d a = _mm_set1_pd(from);
  __m128d b = a;
  int i = 0;
  for (; i + 4 <= n; i += 4)
  {
    // maxpd returns its second operand when the first is NaN.
    a = _mm_max_pd(_mm_andnot_pd(signBit, _mm_loadu_pd(in + i)), a);
    b = _mm_max_pd(_mm_andnot_pd(signBit, _mm_loadu_pd(in + i + 2)), b);
  }
  a = _mm_max_pd(a, b);
  double peak = std::max(_mm_cvtsd_f64(a), _mm_cvtsd_f64(_mm_unpackhi_pd(a, a)));
  for (; i < n; ++i)
    peak = std::max(peak, std::abs(in[i]));
  return peak;
}

double VectorMinimum(const double* in, int n, double from)
{
  __m128d a = _mm_set1_pd(from);
  __m128d b = a;
  int i = 0;
  for (; i + 4 <= n; i += 4)
  {
    // minpd returns its second operand when the first is NaN.
    a = _mm_min_pd(_mm_loadu_pd(in + i), a);
    b = _mm_min_pd(_mm_loadu_pd(in + i + 2), b);
  }
  a = _mm_min_pd(a, b);
  double least = std::min(_mm_cvtsd_f64(a), _mm_cvtsd_f64(_mm_unpackhi_pd(a, a)));
  for (; i < n; ++i)
    least = std::min(least, in[i]);
  return least;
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

double VectorPeak(const double* in, int n, double from)
{
  double peak = from;
  for (int i = 0; i < n; ++i)
    peak = std::max(peak, std::abs(in[i]));
  return peak;
}

double VectorMinimum(const double* in, int n, double from)
{
  double least = from;
  for (int i = 0; i < n; ++i)
    least = std::min(least, in[i]);
  return least;
}

#endif
