#include "decomposition.h"

#include "failure.h"
#include "result_files.h"

#include <itpp/itsignal.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <numeric>
#include <vector>

namespace {

// The library's contrast codes: pow3, tanh, gauss, skew. Names are compared exactly.
int contrast_code(const std::string &name)
{
    if (name == "POW3")
        return 10;
    if (name == "TANH")
        return 20;
    if (name == "GAUSS")
        return 30;
    if (name == "SKEW")
        return 40;
    fail_run("ERROR defining ICA Constrast Function!!!\nThe constrast function (%s) is not an "
             "option.\nInput must be one of the following:\n1) POW3\n2) TANH\n3) GAUSS\n"
             "4) SKEW.\n",
             name.c_str());
}

// The library's approach codes: deflation 2, symmetric 1.
int approach_code(const std::string &name)
{
    if (name == "DEFL")
        return 2;
    if (name == "SYMM")
        return 1;
    fail_run("ERROR defining ICA Approach!!!\nThe approach (%s) is not an option.\nInput "
             "must be one of the following:\n1) DEFL\n2) SYMM\n",
             name.c_str());
}

// The setters in the order that matters: the deflation approach switches fine tuning on, so it
// must come after set_fine_tune. A count of -1 leaves the count to the library.
void configure(itpp::Fast_ICA &ica, const runSettings &settings, int n_components, bool pca_only)
{
    ica.set_a1(settings.a1);
    ica.set_a2(settings.a2);
    ica.set_mu(settings.mu);
    ica.set_epsilon(settings.epsilon);
    ica.set_fine_tune(settings.fine_tune);
    ica.set_non_linearity(contrast_code(settings.contrast_function));
    ica.set_approach(approach_code(settings.ica_approach));
    ica.set_stabilization(settings.stabilization);
    if (n_components != -1)
        ica.set_nrof_independent_components(n_components);
    ica.set_pca_only(pca_only);
}

// The library hands back its eigenvectors in ascending order of eigenvalue, each scaled by the
// square root of its eigenvalue, padded with zero columns when it chose the count itself: the
// squared norm of a column is its eigenvalue.
std::vector<double> eigenvalues_of(const itpp::mat &eigenvectors)
{
    std::vector<double> eigenvalues(static_cast<std::size_t>(eigenvectors.cols()));
    for (int c = 0; c < eigenvectors.cols(); ++c) {
        double sum = 0.0;
        for (int r = 0; r < eigenvectors.rows(); ++r)
            sum += eigenvectors(r, c) * eigenvectors(r, c);
        eigenvalues[static_cast<std::size_t>(c)] = sum;
    }
    return eigenvalues;
}

// Keeps the `count` columns of largest eigenvalue, largest first, so that column 0 is the
// principal one.
itpp::mat principal_first(const itpp::mat &eigenvectors, int count)
{
    const std::vector<double> eigenvalues = eigenvalues_of(eigenvectors);
    std::vector<int> order(eigenvalues.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&eigenvalues](int a, int b) {
        return eigenvalues[static_cast<std::size_t>(a)] > eigenvalues[static_cast<std::size_t>(b)];
    });

    itpp::mat sorted(eigenvectors.rows(), count);
    for (int c = 0; c < count; ++c)
        sorted.set_col(c, eigenvectors.get_col(order[static_cast<std::size_t>(c)]));
    return sorted;
}

// The eigenvalues that are more than round-off: at least the largest times the dimension of
// the covariance (the data's row count) times the machine epsilon.
int count_above_round_off(const std::vector<double> &eigenvalues, int dimension)
{
    if (eigenvalues.empty())
        return 0;
    const double largest = *std::max_element(eigenvalues.begin(), eigenvalues.end());
    const double round_off = largest * dimension * std::numeric_limits<double>::epsilon();
    return static_cast<int>(
        std::count_if(eigenvalues.begin(), eigenvalues.end(),
                      [round_off](double eigenvalue) { return eigenvalue >= round_off; }));
}

// The library silently drops components whose eigenvalue is below its absolute threshold, and
// keeps those that are round-off on spectra in the thousands: a run that asked for more
// components than the data hold must not pass the shorter or the spurious result off as the one
// asked for.
int produced_count(itpp::Fast_ICA &ica, const itpp::mat &eigenvectors, int dimension,
                   const runSettings &settings)
{
    const int produced = ica.get_nrof_independent_components();
    if (settings.n_components != -1) {
        const int held =
            std::min(produced, count_above_round_off(eigenvalues_of(eigenvectors), dimension));
        if (held < settings.n_components)
            fail_run("ERROR in ICA Components!!!\nOnly %d of the %d components asked for could "
                     "be estimated from these spectra.\nInput must be -1, or from 1 to %d for "
                     "these spectra.\n",
                     held, settings.n_components, held);
    }
    if (produced < 1)
        fail_run("ICA Failed!\n");
    return produced;
}

// Left to itself, the library keeps every covariance eigenvalue above an absolute 1e-9: on
// spectra in the thousands that takes in eigenvalues that are round-off, and up to one component
// per temperature step. Its count is kept only up to what the data can hold: no more than the
// kept steps, nor the kept wavelengths less one (the rank of the centred matrix), and no
// eigenvalue below the largest times the matrix dimension times the machine epsilon. Returns -1
// when the library's own count stands, and otherwise the count to ask for.
int settled_count(const itpp::mat &data_matrix, const runSettings &settings)
{
    if (settings.n_components != -1)
        return settings.n_components;

    // A PCA alone draws no random number, so the separation below starts as it would without it.
    itpp::Fast_ICA pca(data_matrix);
    configure(pca, settings, -1, true);
    if (!pca.separate())
        return -1;  // nothing above the library's threshold: the separation itself fails
    const int library_count = pca.get_nrof_independent_components();

    const int above_round_off =
        count_above_round_off(eigenvalues_of(pca.get_principal_eigenvectors()), data_matrix.rows());
    const int most = std::min({data_matrix.rows(), data_matrix.cols() - 1, above_round_off});
    return library_count > most ? std::max(most, 1) : -1;
}

}  // namespace

Decomposition decompose(const itpp::mat &data_matrix, const runSettings &settings)
{
    const int n_components = settled_count(data_matrix, settings);
    itpp::Fast_ICA ica(data_matrix);
    configure(ica, settings, n_components, settings.pca_only);
    if (!ica.separate())
        fail_run("ICA Failed!\n");

    const itpp::mat eigenvectors = ica.get_principal_eigenvectors();
    const int count = produced_count(ica, eigenvectors, data_matrix.rows(), settings);
    // One eigenvector per component, each over the data's rows, or the product cannot be formed.
    if (eigenvectors.rows() != data_matrix.rows() || eigenvectors.cols() < count)
        fail_run("ICA Failed!\n");

    Decomposition result;
    result.eigenvectors = principal_first(eigenvectors, count);

    if (settings.pca_only) {
        // The components of a PCA alone are the data, not centred, projected on the eigenvectors.
        result.components = result.eigenvectors.transpose() * data_matrix;
    } else {
        // Never asked in PCA-only mode: the library would warn that no ICA was performed.
        result.mixing = ica.get_mixing_matrix();
        result.separating = ica.get_separating_matrix();
        result.components = ica.get_independent_components();
    }
    return result;
}

void check_fastica_names(const runSettings &settings)
{
    contrast_code(settings.contrast_function);
    approach_code(settings.ica_approach);
}

void write_decomposition(const Decomposition &result, const runSettings &settings)
{
    std::printf(settings.pca_only ? "PCA Complete!\n" : "ICA Complete!\n");
    const std::string &prefix = settings.output_prefix;
    write_eigen_vectors(result.eigenvectors, prefix + "EigenVectors_(E).txt");
    if (!settings.pca_only) {
        write_mixing_matrix(result.mixing, prefix + "Mixing_matrix_(A).txt");
        write_unmixing_matrix(result.separating, prefix + "Unmixing_matrix_(W).txt");
    }
    write_components(result.components, prefix + "Independent_Components.txt");
}
