#ifndef CD_FFTW_H
#define CD_FFTW_H

#include <complex>

// The unnormalised one-dimensional DFT of `n` complex values through FFTW (double precision):
//   out[k] = sum over j = 0 .. n-1 of in[j] * exp(s * 2*pi*i * j*k / n),  k = 0 .. n-1,
// with s = -1 when `inverse` is 0 (forward) and s = +1 otherwise (backward); no 1/n in either
// direction, so forward then backward gives n times the input. Bins are in FFTW's order (bin 0
// the zero frequency, the upper half the negative frequencies). `out` may be `in` (in place);
// otherwise `in` is left unchanged. Each array holds at least `n` values. With `n` below 1
// nothing is planned and neither array is touched. Always returns 0.
int fftw_dft(std::complex<double> *out, int n, std::complex<double> *in, int inverse);

#endif
