#pragma once

#include <complex>
#include <cstddef>

#include <kissfft/kissfft.hh>

// C-style calls over the header-only double-precision kissfft template. The packaged C library
// is float-only, so it must never be linked in; everything goes through these four names.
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
