#pragma once

#include <complex>
#include <cstddef>

#include <kissfft/kissfft.hh>

// C-style calls over the header-only double-precision kissfft template. The packaged C library
// is float-only, so it must never be linked in; everything goes through these names.
using kiss_fft_cpx = kissfft<double>::cpx_t;
using kiss_fft_cfg = kissfft<double>*;

// Makes a configuration for nfft points; inverse_fft selects the backward transform.
// mem and lenmem exist for call compatibility only: the configuration always owns its memory.
inline kiss_fft_cfg kiss_fft_alloc(int nfft, int inverse_fft, void* mem = nullptr,
                                   std::size_t* lenmem = nullptr)
{
  (void) mem;
  (void) lenmem;
  if (nfft < 1)
    return nullptr;
  return new kissfft<double>(static_cast<std::size_t>(nfft), inverse_fft != 0);
}

// Transforms nfft bins; fin and fout must not overlap. Allocates nothing when nfft has no prime
// factor above 5.
inline void kiss_fft(kiss_fft_cfg cfg, const kiss_fft_cpx* fin, kiss_fft_cpx* fout)
{
  cfg->transform(fin, fout);
}

inline void kiss_fft_free(kiss_fft_cfg cfg)
{
  delete cfg;
}

// Real-input transform: a complex transform of half the size on the samples taken in pairs.
struct kiss_fftr_state
{
  std::size_t halfSize;
  kissfft<double> half;
};
using kiss_fftr_cfg = kiss_fftr_state*;

// Makes a real-input configuration for nfft samples; nfft must be even.
inline kiss_fftr_cfg kiss_fftr_alloc(int nfft, int inverse_fft, void* mem = nullptr, std::size_t* lenmem = nullptr)
{
  (void) mem;
  (void) lenmem;
  if (nfft < 2 || nfft % 2 != 0)
    return nullptr;
  const auto halfSize = static_cast<std::size_t>(nfft / 2);
  return new kiss_fftr_state{halfSize, kissfft<double>(halfSize, inverse_fft != 0)};
}

// Transforms nfft real samples into bins 0..nfft/2 (nfft/2 + 1 values).
inline void kiss_fftr(kiss_fftr_cfg cfg, const double* timedata, kiss_fft_cpx* freqdata)
{
  cfg->half.transform_real(timedata, freqdata);
  // The half-size transform packs the Nyquist bin into the imaginary part of bin 0.
  freqdata[cfg->halfSize] = kiss_fft_cpx(freqdata[0].imag(), 0.0);
  freqdata[0] = kiss_fft_cpx(freqdata[0].real(), 0.0);
}

inline void kiss_fftr_free(kiss_fftr_cfg cfg)
{
  delete cfg;
}
