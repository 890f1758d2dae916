#include "decomposition.h"

#include "failure.h"
#include "result_files.h"

#include <itpp/itsignal.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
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
// must come after set_fine_tune.
void configure(itpp::Fast_ICA &ica, const runSettings &settings)
{
    ica.set_a1(settings.a1);
    ica.set_a2(settings.a2);
    ica.set_mu(settings.mu);
    ica.set_epsilon(settings.epsilon);
    ica.set_fine_tune(settings.fine_tune);
    ica.set_non_linearity(contrast_code(settings.contrast_function));
    ica.set_approach(approach_code(settings.ica_approach));
    ica.set_stabilization(settings.stabilization);
    if (settings.n_components != -1)
        ica.set_nrof_independent_components(settings.n_components);
    ica.set_pca_only(settings.pca_only);
}

// The library hands back its eigenvectors in ascending order of eigenvalue, each scaled by the
// square root of its eigenvalue, padded with zero columns when it chose the count itself. Keeps
// the `count` columns of largest norm, largest first, so that column 0 is the principal one.
itpp::mat principal_first(const itpp::mat &eigenvectors, int count)
{
    std::vector<double> norms(static_cast<std::size_t>(eigenvectors.cols()));
    for (int c = 0; c < eigenvectors.cols(); ++c) {
        double sum = 0.0;
        for (int r = 0; r < eigenvectors.rows(); ++r)
            sum += eigenvectors(r, c) * eigenvectors(r, c);
        norms[static_cast<std::size_t>(c)] = std::sqrt(sum);
    }
    std::vector<int> order(norms.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&norms](int a, int b) {
        return norms[static_cast<std::size_t>(a)] > norms[static_cast<std::size_t>(b)];
    });

    itpp::mat sorted(eigenvectors.rows(), count);
    for (int c = 0; c < count; ++c)
        sorted.set_col(c, eigenvectors.get_col(order[static_cast<std::size_t>(c)]));
    return sorted;
}

// The library silently drops components whose eigenvalue is too small: a run that asked for
// more than it got must not pass the shorter result off as the one asked for.
int produced_count(itpp::Fast_ICA &ica, const runSettings &settings)
{
    const int produced = ica.get_nrof_independent_components();
    if (settings.n_components != -1 && produced < settings.n_components) {
        fail_run("ERROR in ICA Components!!!\nOnly %d of the %d components asked for could be "
                 "estimated from these spectra.\nInput must be -1, or from 1 to %d for these "
                 "spectra.\n",
                 produced, settings.n_components, produced);
    }
    if (produced < 1)
        fail_run("ICA Failed!\n");
    return produced;
}

}  // namespace

Decomposition decompose(const itpp::mat &data_matrix, const runSettings &settings)
{
    itpp::Fast_ICA ica(data_matrix);
    configure(ica, settings);
    if (!ica.separate())
        fail_run("ICA Failed!\n");

    const int count = produced_count(ica, settings);
    // One eigenvector per component, each over the data's rows, or the product cannot be formed.
    const itpp::mat eigenvectors = ica.get_principal_eigenvectors();
    if (eigenvectors.rows() != data_matrix.rows() || eigenvectors.cols() < count)
        fail_run("ICA Failed!\n");
    std::printf(settings.pca_only ? "PCA Complete!\n" : "ICA Complete!\n");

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

void write_decomposition(const Decomposition &result, const runSettings &settings)
{
    const std::string &prefix = settings.output_prefix;
    write_eigen_vectors(result.eigenvectors, prefix + "EigenVectors_(E).txt");
    if (!settings.pca_only) {
        write_mixing_matrix(result.mixing, prefix + "Mixing_matrix_(A).txt");
        write_unmixing_matrix(result.separating, prefix + "Unmixing_matrix_(W).txt");
    }
    write_components(result.components, prefix + "Independent_Components.txt");
}
