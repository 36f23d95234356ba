#pragma once

// For the C library's name (__GLIBC__) below.
#include <version>

// Elementwise maths over arrays through glibc's vector maths library, four lanes at a time where
// the processor has AVX2, else two on SSE2 (always present on x86-64); other targets take the
// standard library one value at a time.
// in and out may be the same array. Neither allocates.

// out[i] = ln(in[i]) for i in 0..n-1.
void VectorLog(const double* in, double* out, int n);

// out[i] = e to the power in[i] for i in 0..n-1.
void VectorExp(const double* in, double* out, int n);

// out[i] = tanh(in[i]) for i in 0..n-1; within a few ulps of std::tanh.
void VectorTanh(const double* in, double* out, int n);

#if defined(__x86_64__) && defined(__GLIBC__)
// The two sets of kernels the functions above choose between once, open to tests that compare
// them: SSE2, two lanes at a time, and AVX2, four at a time where the processor has it. The AVX2
// set may be called only where Avx2Available() says so.
struct VectorKernels
{
  void (*log)(const double* in, double* out, int n);
  void (*exp)(const double* in, double* out, int n);
  void (*tanh)(const double* in, double* out, int n);
};
const VectorKernels& Sse2Kernels();
const VectorKernels& Avx2Kernels();
bool Avx2Available();
#endif

// The largest of from and |in[i]| for i in 0..n-1; a NaN value is passed over, as in a running
// std::max(peak, std::abs(in[i])).
double VectorPeak(const double* in, int n, double from);

// The smallest of from and in[i] for i in 0..n-1; a NaN value is passed over, as in a running
// std::min(least, in[i]); zeros of either sign count as equal.
double VectorMinimum(const double* in, int n, double from);

// The smallest of from and num[i] / den[i] over the i in 0..n-1 with den[i] > 0; a NaN quotient
// is passed over.
double VectorLeastRatio(const double* num, const double* den, int n, double from);
