// The entry point: the option phase turns the command line into the run's settings, echoing
// most of them on standard output, then the analysis run takes over.
#include "analysis_run.h"
#include "failure.h"
#include "settings.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <csignal>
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

// An option value that is not what the option takes stops the run before any file is touched:
// read as far as it goes, it would run with a number that was never typed.
[[noreturn]] void bad_value(int option, const char *argument, const char *accepted)
{
    fail_run("ERROR in command line!!!\nThe value of -%c (%s) is not an option.\n"
             "Input must be %s.\n",
             option, argument, accepted);
}

// A whole number in the range of int: an optional sign, then digits, nothing after them.
int whole_number(int option, const char *argument)
{
    const bool signed_text = argument[0] == '+' || argument[0] == '-';
    const bool digit_first = std::isdigit(static_cast<unsigned char>(argument[signed_text]));
    // from_chars takes a '-' but no '+'.
    const char *begin = argument + (argument[0] == '+');
    const char *end = argument + std::strlen(argument);
    int value = 0;
    const std::from_chars_result read = std::from_chars(begin, end, value);
    if (!digit_first || read.ec != std::errc() || read.ptr != end)
        bad_value(option, argument, "a whole number from -2147483648 to 2147483647");
    return value;
}

// A finite number, as strtod reads it, with nothing after it.
double real_number(int option, const char *argument)
{
    char *end = nullptr;
    errno = 0;
    const double value = std::strtod(argument, &end);
    if (end == argument || *end != '\0' || errno == ERANGE || !std::isfinite(value))
        bad_value(option, argument, "a finite number within the range of double");
    return value;
}

bool flag_value(int option, const char *argument)
{
    return whole_number(option, argument) != 0;
}

// A word that is neither an option nor an option's value (a typo, a word after "--") would be
// passed over, and the run would go on without what it was meant to ask for.
void refuse_stray_word(int argc, char **argv)
{
    if (optind < argc)
        fail_run("ERROR in command line!!!\nThe word (%s) is neither an option nor the value of "
                 "one.\nInput must be options and their values only (see -h).\n",
                 argv[optind]);
}

// Whether everything written on standard output reached it; a failure (a full disk, say) is
// reported on standard error, since a run whose settings echo is lost did not complete.
bool check_standard_output()
{
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return true;
    std::fprintf(stderr, "ERROR in standard output!!!\nThe settings and messages of the run "
                         "could not be written on standard output.\n");
    return false;
}

// Reads the options in command-line order; each echoed setting is printed as it is read, so an
// option given twice is echoed twice and the later value stands. Ends the process with status 1
// after the help text on -h, an unknown option or a missing argument, and after a message on a
// number option whose value is not a number of its kind or on a word that is not an option.
runSettings read_settings(int argc, char **argv)
{
    runSettings settings;
    std::printf("Input:\n");

    int option;
    while ((option = getopt(argc, argv, "ha:b:c:d:e:f:g:i:j:k:l:m:n:o:p:q:t:u:")) != -1) {
        switch (option) {
        case 'a':
            settings.a1 = real_number(option, optarg);
            std::printf("a1:\t\t\t%f\n", settings.a1);
            break;
        case 'b':
            settings.a2 = real_number(option, optarg);
            std::printf("a2:\t\t\t%f\n", settings.a2);
            break;
        case 'c':
            settings.cell_number = optarg;
            std::printf("Cell Number:\t\t%s\n", settings.cell_number.c_str());
            break;
        case 'd':
            settings.mu = real_number(option, optarg);
            std::printf("mu:\t\t\t%f\n", settings.mu);
            break;
        case 'e':
            settings.epsilon = real_number(option, optarg);
            std::printf("epsilon:\t\t%e\n", settings.epsilon);
            break;
        case 'f':
            settings.fine_tune = flag_value(option, optarg);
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
            settings.stabilization = flag_value(option, optarg);
            std::printf("Stabilization Mode:\t%s\n", settings.stabilization ? "ON" : "OFF");
            break;
        case 'l':
            settings.n_components = whole_number(option, optarg);
            break;
        case 'm':
            settings.wavelength_min = whole_number(option, optarg);
            break;
        case 'n':
            settings.wavelength_max = whole_number(option, optarg);
            break;
        case 'o':
            settings.output_prefix = optarg;
            break;
        case 'p':
            settings.pca_only = flag_value(option, optarg);
            std::printf("PCA Only:\t\t%s\n", settings.pca_only ? "TRUE" : "FALSE");
            break;
        case 'q':
            settings.plot_results = flag_value(option, optarg);
            break;
        case 't':
            settings.first_temperature = whole_number(option, optarg);
            break;
        case 'u':
            settings.last_temperature = whole_number(option, optarg);
            break;
        default:  // -h, or getopt has already named the unknown option or missing argument
            usage(argv[0]);
            check_standard_output();
            std::exit(1);
        }
    }
    refuse_stray_word(argc, argv);

    std::printf("------------------------------\n");
    return settings;
}

}  // namespace

int main(int argc, char **argv)
{
    // Every line of standard output leaves at its line end, so that in a log of both streams
    // each message on standard error (getopt's, the run's, gnuplot's) follows what came before.
    std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
    // A reader of standard output that goes away (a pipe into head) must not end the run between
    // two result files: the write fails instead, and the run is reported as failed at its end.
    std::signal(SIGPIPE, SIG_IGN);
    const runSettings settings = read_settings(argc, argv);
    const int status = run_analysis(settings);
    return check_standard_output() ? status : 1;
}
