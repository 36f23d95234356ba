#include "dsp/VectorMath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace
{
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Values a shaper meets: noise around full scale, zeros of both signs, tiny and huge values,
// both ends of saturation, infinities and a NaN at the front, middle and tail.
std::vector<double> Material(int n, double spread)
{
  std::mt19937 gen(29);
  std::normal_distribution<double> noise(0.0, spread);
  std::vector<double> values(n);
  for (double& x : values)
    x = noise(gen);
  const double edges[] = {0.0, -0.0, 1e-300, -4e-320, 3e-9, 19.0625, -22.0, 1e300, kInf, -kInf, kNan};
  for (int k = 0; k < 11 && k < n; ++k)
    values[(k * 37) % n] = edges[k];
  return values;
}

struct Length
{
  int n;
  double spread;
};

// Lengths that leave every possible remainder after groups of two and four.
const Length kLengths[] = {{1, 1.0}, {2, 0.3}, {3, 2.0}, {5, 1.0}, {7, 8.0}, {256, 1.0}, {258, 0.01}, {1001, 3.0}};
} // namespace

// Both kernel sets, called by name whatever this processor would pick, stay within a few ulps
// of the scalar library functions, ends of the array included.
#if defined(__x86_64__) && defined(__GLIBC__)
TEST(VectorMath, BothKernelSetsMatchTheScalarFunctions)
{
  struct Kernels
  {
    const char* name;
    const VectorKernels& set;
    bool available;
  };
  struct Function
  {
    const char* name;
    void (*VectorKernels::*kernel)(const double*, double*, int);
    double (*scalar)(double);
    double spread; // of the material, so that each function meets its working range
  };
  // A processor without AVX2 cannot run that set, and the functions never pick it there.
  const Kernels sets[] = {{"SSE2", Sse2Kernels(), true}, {"AVX2", Avx2Kernels(), Avx2Available()}};
  const Function functions[] = {
    {"log", &VectorKernels::log, [](double x) { return std::log(x); }, 1e3},
    {"exp", &VectorKernels::exp, [](double x) { return std::exp(x); }, 30.0},
    {"tanh", &VectorKernels::tanh, [](double x) { return std::tanh(x); }, 1.0},
  };
  for (const Kernels& kernels : sets)
  {
    if (!kernels.available)
      continue;
    for (const Function& function : functions)
      for (const Length& length : kLengths)
      {
        std::vector<double> in = Material(length.n, function.spread * length.spread);
        if (function.kernel == &VectorKernels::log)
          for (double& x : in)
            x = std::abs(x);
        // A guard value past the end must survive.
        std::vector<double> out(length.n + 1, 7.0);
        (kernels.set.*function.kernel)(in.data(), out.data(), length.n);
        for (int i = 0; i < length.n; ++i)
        {
          const double want = function.scalar(in[i]);
          if (std::isnan(want))
            EXPECT_TRUE(std::isnan(out[i])) << kernels.name << " " << function.name << " x " << in[i];
          else if (std::isinf(want) || want == 0.0)
            EXPECT_EQ(out[i], want) << kernels.name << " " << function.name << " x " << in[i];
          else
            ASSERT_NEAR(out[i], want, 1e-12 * std::abs(want))
                << kernels.name << " " << function.name << " n " << length.n << " x " << in[i];
        }
        EXPECT_EQ(out[length.n], 7.0) << kernels.name << " " << function.name << " n " << length.n;
      }
  }
}
#endif

// The reductions equal the running std::max / std::min they replace, NaN values passed over.
TEST(VectorMath, ReductionsMatchTheRunningScalarOnes)
{
  for (const Length& length : kLengths)
    for (double from : {0.0, 0.75, 1.0})
    {
      const std::vector<double> a = Material(length.n, length.spread);
      std::vector<double> b = Material(length.n + 3, 0.5);
      std::rotate(b.begin(), b.begin() + 3, b.end());
      double peak = from;
      double least = from;
      double leastRatio = from;
      for (int i = 0; i < length.n; ++i)
      {
        peak = std::max(peak, std::abs(a[i]));
        least = std::min(least, a[i]);
        if (b[i] > 0.0)
          leastRatio = std::min(leastRatio, a[i] / b[i]);
      }
      EXPECT_EQ(VectorPeak(a.data(), length.n, from), peak) << "n " << length.n << " from " << from;
      EXPECT_EQ(VectorMinimum(a.data(), length.n, from), least) << "n " << length.n << " from " << from;
      EXPECT_EQ(VectorLeastRatio(a.data(), b.data(), length.n, from), leastRatio)
          << "n " << length.n << " from " << from;
    }
}
