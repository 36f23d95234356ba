#include "dsp/VectorMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

#if defined(__x86_64__) && defined(__GLIBC__)
#include <immintrin.h>

// libmvec's two-lane SSE2 and four-lane AVX2 entry points, under their vector-ABI names.
extern "C" __m128d _ZGVbN2v_log(__m128d);
extern "C" __m128d _ZGVbN2v_exp(__m128d);
extern "C" __m128d _ZGVbN2v_tanh(__m128d);
extern "C" __attribute__((target("avx2"))) __m256d _ZGVdN4v_log(__m256d);
extern "C" __attribute__((target("avx2"))) __m256d _ZGVdN4v_exp(__m256d);
extern "C" __attribute__((target("avx2"))) __m256d _ZGVdN4v_tanh(__m256d);

namespace
{
template <__m128d (*lanes)(__m128d)>
void ApplySse2(const double* in, double* out, int n)
{
  int i = 0;
  for (; i + 2 <= n; i += 2)
    _mm_storeu_pd(out + i, lanes(_mm_loadu_pd(in + i)));
  // The odd value left over goes through the same code as the pairs.
  if (i < n)
    out[i] = _mm_cvtsd_f64(lanes(_mm_set1_pd(in[i])));
}

template <__m256d (*lanes)(__m256d)>
__attribute__((target("avx2"))) void ApplyAvx2(const double* in, double* out, int n)
{
  int i = 0;
  for (; i + 4 <= n; i += 4)
    _mm256_storeu_pd(out + i, lanes(_mm256_loadu_pd(in + i)));
  // The last one to three values go through the same code as the groups of four.
  if (i < n)
  {
    alignas(32) double rest[4]{1.0, 1.0, 1.0, 1.0};
    std::copy(in + i, in + n, rest);
    _mm256_store_pd(rest, lanes(_mm256_load_pd(rest)));
    std::copy(rest, rest + (n - i), out + i);
  }
}

const VectorKernels kSse2{ApplySse2<_ZGVbN2v_log>, ApplySse2<_ZGVbN2v_exp>, ApplySse2<_ZGVbN2v_tanh>};
const VectorKernels kAvx2{ApplyAvx2<_ZGVdN4v_log>, ApplyAvx2<_ZGVdN4v_exp>, ApplyAvx2<_ZGVdN4v_tanh>};

const VectorKernels& Chosen()
{
  static const VectorKernels& chosen = Avx2Available() ? kAvx2 : kSse2;
  return chosen;
}
} // namespace

const VectorKernels& Sse2Kernels()
{
  return kSse2;
}

const VectorKernels& Avx2Kernels()
{
  return kAvx2;
}

bool Avx2Available()
{
  return __builtin_cpu_supports("avx2");
}

void VectorLog(const double* in, double* out, int n)
{
  Chosen().log(in, out, n);
}

void VectorExp(const double* in, double* out, int n)
{
  Chosen().exp(in, out, n);
}

void VectorTanh(const double* in, double* out, int n)
{
  Chosen().tanh(in, out, n);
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

double VectorLeastRatio(const double* num, const double* den, int n, double from)
{
  const __m128d inf = _mm_set1_pd(std::numeric_limits<double>::infinity());
  __m128d least = _mm_set1_pd(from);
  int i = 0;
  for (; i + 2 <= n; i += 2)
  {
    const __m128d d = _mm_loadu_pd(den + i);
    const __m128d counts = _mm_cmpgt_pd(d, _mm_setzero_pd());
    // Every lane is divided and the ones that do not count are set to inf, which never wins.
    const __m128d ratio = _mm_div_pd(_mm_loadu_pd(num + i), d);
    least = _mm_min_pd(_mm_or_pd(_mm_and_pd(counts, ratio), _mm_andnot_pd(counts, inf)), least);
  }
  double result = std::min(_mm_cvtsd_f64(least), _mm_cvtsd_f64(_mm_unpackhi_pd(least, least)));
  for (; i < n; ++i)
    if (den[i] > 0.0)
      result = std::min(result, num[i] / den[i]);
  return result;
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

double VectorLeastRatio(const double* num, const double* den, int n, double from)
{
  double least = from;
  for (int i = 0; i < n; ++i)
    if (den[i] > 0.0)
      least = std::min(least, num[i] / den[i]);
  return least;
}

#endif
