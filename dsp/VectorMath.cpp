#include "dsp/VectorMath.h"

#include <cmath>

#if defined(__x86_64__) && defined(__GLIBC__)
#include <emmintrin.h>

// libmvec's two-lane SSE2 entry points, under their vector-ABI names.
extern "C" __m128d _ZGVbN2v_log(__m128d);

namespace
{
template <typename Lanes, typename Scalar>
void Apply(const double* in, double* out, int n, Lanes lanes, Scalar scalar)
{
  int i = 0;
  for (; i + 2 <= n; i += 2)
    _mm_storeu_pd(out + i, lanes(_mm_loadu_pd(in + i)));
  for (; i < n; ++i)
    out[i] = scalar(in[i]);
}
}

void VectorLog(const double* in, double* out, int n)
{
  // The odd value left over goes through the same code as the pairs.
  Apply(in, out, n, _ZGVbN2v_log, [](double x) { return _mm_cvtsd_f64(_ZGVbN2v_log(_mm_set1_pd(x))); });
}

#else

void VectorLog(const double* in, double* out, int n)
{
  for (int i = 0; i < n; ++i)
    out[i] = std::log(in[i]);
}

#endif
