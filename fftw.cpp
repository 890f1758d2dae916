#include "fftw.h"

#include <fftw3.h>

int fftw_dft(std::complex<double> *out, int n, std::complex<double> *in, int inverse)
{
    if (n < 1)
        return 0;  // FFTW plans transforms of one point or more only

    // std::complex<double> is laid out as double[2], real part first: FFTW's fftw_complex.
    const int sign = inverse == 0 ? FFTW_FORWARD : FFTW_BACKWARD;
    // FFTW_ESTIMATE runs no trial transform, so planning leaves both arrays as they are.
    fftw_plan plan = fftw_plan_dft_1d(n, reinterpret_cast<fftw_complex *>(in),
                                      reinterpret_cast<fftw_complex *>(out), sign, FFTW_ESTIMATE);
    fftw_execute(plan);
    fftw_destroy_plan(plan);
    return 0;
}
