// The entry point: the option phase turns the command line into the run's settings, echoing
// most of them on standard output, then the analysis run takes over.
#include "analysis_run.h"
#include "settings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

// The help text on standard error. The program name is the invocation name after its last
// '/', without the "lt-" that libtool wrappers put in front.
void usage(const char *invocation_name)
{
    const char *name = std::strrchr(invocation_name, '/');
    name = name ? name + 1 : invocation_name;
    if (std::strncmp(name, "lt-", 3) == 0)
        name += 3;

    std::fprintf(stderr,
                 "Description: decomposes a thermal series of circular-dichroism spectra of one "
                 "spectrometer cell into basis spectra by FastICA or PCA\n\n");
    std::fprintf(stderr, "Usage: %s [options]\n\n", name);
    std::fprintf(stderr,
                 "Options:\n"
                 "  -h \t show this message and exit\n"
                 "  -i \t input prefix, put in front of every input path (default: none)\n"
                 "  -o \t output prefix, put in front of every result file (default: none)\n"
                 "  -c \t cell number, part of the input file names\n"
                 "  -t \t first temperature step kept, 4 to 63 (default: 4)\n"
                 "  -u \t last temperature step kept, 4 to 63 (default: 63)\n"
                 "  -m \t lower end of the wavelength window in nm (default: 190)\n"
                 "  -n \t upper end of the wavelength window in nm, at most 260 (default: 260)\n"
                 "  -g \t FastICA contrast function: POW3, TANH, GAUSS or SKEW\n"
                 "  -j \t FastICA approach: DEFL or SYMM\n"
                 "  -l \t number of components, -1 to let the library decide (default: -1)\n"
                 "  -a \t FastICA parameter a1 of the tanh contrast (default: 1)\n"
                 "  -b \t FastICA parameter a2 of the gauss contrast (default: 1)\n"
                 "  -d \t FastICA step size mu (default: 1)\n"
                 "  -e \t FastICA convergence tolerance epsilon (default: 0.0001)\n"
                 "  -f \t fine tuning, 0 for off (default: on)\n"
                 "  -k \t stabilised iteration, 0 for off (default: off)\n"
                 "  -p \t PCA only, 0 for off (default: off)\n"
                 "  -q \t plot the basis spectra with gnuplot, 0 for off (default: off)\n");
}

bool flag_value(const char *argument)
{
    return std::atoi(argument) != 0;
}

// Reads the options in command-line order; each echoed setting is printed as it is read, so an
// option given twice is echoed twice and the later value stands. Ends the process with status 1
// after the help text on -h, an unknown option or a missing argument.
runSettings read_settings(int argc, char **argv)
{
    runSettings settings;
    std::printf("Input:\n");

    int option;
    while ((option = getopt(argc, argv, "ha:b:c:d:e:f:g:i:j:k:l:m:n:o:p:q:t:u:")) != -1) {
        switch (option) {
        case 'a':
            settings.a1 = std::strtod(optarg, nullptr);
            std::printf("a1:\t\t\t%f\n", settings.a1);
            break;
        case 'b':
            settings.a2 = std::strtod(optarg, nullptr);
            std::printf("a2:\t\t\t%f\n", settings.a2);
            break;
        case 'c':
            settings.cell_number = optarg;
            std::printf("Cell Number:\t\t%s\n", settings.cell_number.c_str());
            break;
        case 'd':
            settings.mu = std::strtod(optarg, nullptr);
            std::printf("mu:\t\t\t%f\n", settings.mu);
            break;
        case 'e':
            settings.epsilon = std::strtod(optarg, nullptr);
            std::printf("epsilon:\t\t%e\n", settings.epsilon);
            break;
        case 'f':
            settings.fine_tune = flag_value(optarg);
            std::printf("Fine Tuning:\t\t%s\n", settings.fine_tune ? "ON" : "OFF");
            break;
        case 'g':
            settings.contrast_function = optarg;
            std::printf("Contrast Function:\t%s\n", settings.contrast_function.c_str());
            break;
        case 'i':
            settings.input_prefix = optarg;
            break;
        case 'j':
            settings.ica_approach = optarg;
            std::printf("ICA Approach:\t\t%s\n", settings.ica_approach.c_str());
            break;
        case 'k':
            settings.stabilization = flag_value(optarg);
            std::printf("Stabilization Mode:\t%s\n", settings.stabilization ? "ON" : "OFF");
            break;
        case 'l':
            settings.n_components = std::atoi(optarg);
            break;
        case 'm':
            settings.wavelength_min = std::atoi(optarg);
            break;
        case 'n':
            settings.wavelength_max = std::atoi(optarg);
            break;
        case 'o':
            settings.output_prefix = optarg;
            break;
        case 'p':
            settings.pca_only = flag_value(optarg);
            std::printf("PCA Only:\t\t%s\n", settings.pca_only ? "TRUE" : "FALSE");
            break;
        case 'q':
            settings.plot_results = flag_value(optarg);
            break;
        case 't':
            settings.first_temperature = std::atoi(optarg);
            break;
        case 'u':
            settings.last_temperature = std::atoi(optarg);
            break;
        default:  // -h, or getopt has already named the unknown option or missing argument
            std::fflush(stdout);
            usage(argv[0]);
            std::exit(1);
        }
    }

    std::printf("------------------------------\n");
    return settings;
}

}  // namespace

int main(int argc, char **argv)
{
    const runSettings settings = read_settings(argc, argv);
    return run_analysis(settings);
}
