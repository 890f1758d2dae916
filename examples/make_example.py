#!/usr/bin/env python3
"""Writes the example data set: one spectrometer cell of a synthetic two-state collagen melt.

The cell holds a buffer spectrum and sixty sample spectra, one per temperature step 4 to 63, in
the spectrometer's text export layout that cd_components reads. The sample spectra mix a native
triple-helix spectrum and an unfolded spectrum by the folded fraction of a two-state melt; the
folded fraction of each step goes to folded_fraction.txt so that a decomposition can be checked
against it.

Usage: python3 examples/make_example.py [output folder]   (default: examples/data next to this file)

Plain Python 3 standard library. The noise comes from a generator with a fixed seed, so every
run writes the same bytes.
"""

import datetime
import math
import os
import random
import sys

SEED = 20240311
CELL = "0"

# The scan: 260 nm down to 190 nm in steps of 2 nm, 36 points.
SCAN_START_NM = 260
SCAN_END_NM = 190
SCAN_STEP_NM = -2
WAVELENGTHS = list(range(SCAN_START_NM, SCAN_END_NM + SCAN_STEP_NM, SCAN_STEP_NM))

# The thermal series: steps 4 to 63 (runs 249 to 308), temperature rising linearly.
FIRST_STEP, LAST_STEP = 4, 63
FIRST_TEMPERATURE_C, LAST_TEMPERATURE_C = 15.0, 60.0
BUFFER_RUN = 245

# Two-state melt: folded fraction f(T) = 1 / (1 + exp((T - Tm) / w)).
MELTING_TEMPERATURE_C = 38.0
MELT_WIDTH_C = 1.8

# Basis spectra in mean residue ellipticity (deg cm2 dmol-1): (centre nm, amplitude, sigma nm).
NATIVE_BANDS = [(222.0, 3000.0, 8.0), (197.5, -40000.0, 7.0)]
UNFOLDED_BANDS = [(199.0, -20000.0, 8.0), (225.0, -2000.0, 10.0)]

# Noise: 1% of the signal's scale (the native band's 40000) on every sample point; the buffer
# is measured with less noise.
SAMPLE_NOISE = 400.0
BUFFER_NOISE = 40.0
TEMPERATURE_JITTER_C = 0.05

# Sample and cell, for the MRE to millidegree conversion: theta[mdeg] = MRE * 10 * l * c / MRW.
CONCENTRATION_MG_PER_ML = 0.1
PATH_LENGTH_CM = 0.1
MEAN_RESIDUE_WEIGHT = 91.0
MDEG_PER_MRE = 10.0 * PATH_LENGTH_CM * CONCENTRATION_MG_PER_ML / MEAN_RESIDUE_WEIGHT

BANDWIDTH_NM = 1.0
AVERAGING_TIME_S = 2.0
SECONDS_PER_POINT = 3.0
SERIES_START = datetime.datetime(2024, 3, 11, 9, 0, 0)
MINUTES_PER_STEP = 6


def gaussian_bands(bands, wavelength):
    return sum(a * math.exp(-0.5 * ((wavelength - c) / s) ** 2) for c, a, s in bands)


def folded_fraction(temperature):
    return 1.0 / (1.0 + math.exp((temperature - MELTING_TEMPERATURE_C) / MELT_WIDTH_C))


def step_temperature(step):
    span = LAST_TEMPERATURE_C - FIRST_TEMPERATURE_C
    return FIRST_TEMPERATURE_C + span * (step - FIRST_STEP) / (LAST_STEP - FIRST_STEP)


def buffer_baseline(wavelength):
    """A smooth baseline of a few hundred units, rising towards the far UV."""
    return 150.0 + 3.0 * (SCAN_START_NM - wavelength) \
        + 60.0 * math.sin(math.pi * (wavelength - SCAN_END_NM) / (SCAN_START_NM - SCAN_END_NM))


def high_tension(wavelength, protein):
    """Photomultiplier voltage: rises steeply below 200 nm, more so with protein in the beam."""
    rise = 420.0 if protein else 330.0
    return 240.0 + rise * math.exp(-(wavelength - SCAN_END_NM) / 12.0)


def header_lines(title, sample, date, set_temperature, run):
    """The 24 header lines. Lines 2-4 and 7-14 hold their value from offset 18; the reader cuts
    3, 6, 3, 3, 3, 8, 8, 8 characters from the end of lines 7-14, which is exactly the unit text
    that follows each number here."""
    def line(label, value):
        return label.ljust(18) + value

    return [
        line("TITLE", title),
        line("SAMPLE", sample),
        line("CELL", "Cell" + CELL),
        line("DATE", date.strftime("%Y-%m-%d %H:%M:%S")),
        line("XUNITS", "NANOMETERS"),
        line("YUNITS", "MRE (deg cm2 dmol-1)"),
        line("BANDWIDTH", "%.3f nm" % BANDWIDTH_NM),
        line("AVERAGING TIME", "%.3f (sec)" % AVERAGING_TIME_S),
        line("START", "%.6f nm" % SCAN_START_NM),
        line("END", "%.6f nm" % SCAN_END_NM),
        line("STEP", "%.6f nm" % SCAN_STEP_NM),
        line("CONCENTRATION", "%.6f (mg/mL)" % CONCENTRATION_MG_PER_ML),
        line("MEAN RES. WEIGHT", "%.6f (g/mol)" % MEAN_RESIDUE_WEIGHT),
        line("SET TEMPERATURE", "%.6f (deg C)" % set_temperature),
        line("PATH LENGTH", "%.3f cm" % PATH_LENGTH_CM),
        line("INSTRUMENT", "CD spectrometer, Peltier cell holder"),
        line("SCAN MODE", "WAVELENGTH, 1 SCAN"),
        line("NPOINTS", str(len(WAVELENGTHS))),
        line("TEMP. PROGRAM", "%.2f to %.2f C in %d steps"
             % (FIRST_TEMPERATURE_C, LAST_TEMPERATURE_C, LAST_STEP - FIRST_STEP + 1)),
        line("RUN NUMBER", str(run)),
        line("SOLVENT", "10 mM acetic acid"),
        line("COMMENT", "synthetic two-state collagen melt, seed %d" % SEED),
        line("COLUMNS", "nm MRE MRE_err HT_V CD_mdeg CD_err_mdeg Temp_C AvgTime_s Time_s"),
        "DATA",
    ]


def data_line(wavelength, point, signal, error, ht, temperature):
    values = [wavelength, signal, error, ht, signal * MDEG_PER_MRE, error * MDEG_PER_MRE,
              temperature, AVERAGING_TIME_S, point * SECONDS_PER_POINT]
    return " ".join("%.6f" % v for v in values)


def spectrum_lines(rng, signal_of, noise, protein, temperature):
    """One data line per wavelength: the noisy signal, its error estimate (the noise level as the
    instrument would estimate it from the averaging, within about 10%), and the temperature read
    by the cell's sensor during the point."""
    lines = []
    for point, wavelength in enumerate(WAVELENGTHS):
        signal = signal_of(wavelength) + rng.gauss(0.0, noise)
        error = noise * (1.0 + 0.1 * rng.uniform(-1.0, 1.0))
        ht = high_tension(wavelength, protein) + rng.gauss(0.0, 0.5)
        sensor = temperature + rng.uniform(-TEMPERATURE_JITTER_C, TEMPERATURE_JITTER_C)
        lines.append(data_line(wavelength, point, signal, error, ht, sensor))
    return lines


def write_lines(path, lines):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="ascii", newline="\n") as out:
        out.write("".join(text + "\n" for text in lines))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "data")
    rng = random.Random(SEED)

    buffer_name = "buffers #%d Cell%s" % (BUFFER_RUN, CELL)
    buffer_header = header_lines(buffer_name, "buffers", SERIES_START, FIRST_TEMPERATURE_C,
                                 BUFFER_RUN)
    buffer_data = spectrum_lines(rng, buffer_baseline, BUFFER_NOISE, False, FIRST_TEMPERATURE_C)
    write_lines(os.path.join(folder, "buffers", buffer_name + ".dat"), buffer_header + buffer_data)

    fractions = []
    for step in range(FIRST_STEP, LAST_STEP + 1):
        run = BUFFER_RUN + step
        temperature = step_temperature(step)
        f = folded_fraction(temperature)
        fractions.append("%d %.6f %.6f" % (step, temperature, f))

        def melt_signal(wavelength):
            return f * gaussian_bands(NATIVE_BANDS, wavelength) \
                + (1.0 - f) * gaussian_bands(UNFOLDED_BANDS, wavelength) \
                + buffer_baseline(wavelength)

        name = "collagen samples 4 #%d Cell%s" % (run, CELL)
        date = SERIES_START + datetime.timedelta(minutes=MINUTES_PER_STEP * (step - FIRST_STEP + 1))
        header = header_lines(name, "collagen samples 4", date, temperature, run)
        data = spectrum_lines(rng, melt_signal, SAMPLE_NOISE, True, temperature)
        write_lines(os.path.join(folder, "Cell " + CELL, name + ".dat"), header + data)

    write_lines(os.path.join(folder, "folded_fraction.txt"), fractions)


if __name__ == "__main__":
    main()
