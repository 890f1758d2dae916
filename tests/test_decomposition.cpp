// The decomposition through the built tool, on a melt cell written into a temporary folder: the
// FastICA options reach the library, and the matrices written are those of one separation of
// the data (the separating matrix inverts the mixing matrix, the components are the separating
// matrix times the data, the mixing matrix lies in the span of the principal eigenvectors).
#include "cell_fixture.h"
#include "tool_runner.h"

#include <gtest/gtest.h>
#include <itpp/itbase.h>
#include <itpp/itsignal.h>
#include <itpp/itstat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The result files hold six decimals: a written value is within half a unit of the sixth
// decimal of the value computed.
constexpr double kHalfUnit = 0.5e-6;

// The value a number takes on its way through a spectrum file, written with six decimals.
double as_read(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.6f", value);
    return std::strtod(text, nullptr);
}

std::string number_text(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// The FastICA settings of one run, with the library's own defaults.
struct IcaSettings {
    std::string contrast = "POW3";
    int contrast_code = FICA_NONLIN_POW3;
    std::string approach = "SYMM";
    int approach_code = FICA_APPROACH_SYMM;
    int count = 2;
    double a1 = 1.0;
    double a2 = 1.0;
    double mu = 1.0;
    double epsilon = 0.0001;
    bool stabilization = false;
};

IcaSettings settings_of(const std::string &contrast, int contrast_code, const std::string &approach,
                        int approach_code, int count)
{
    IcaSettings settings;
    settings.contrast = contrast;
    settings.contrast_code = contrast_code;
    settings.approach = approach;
    settings.approach_code = approach_code;
    settings.count = count;
    return settings;
}

// The tool's options for these settings; an option at the library's default is left out, so
// that a run at the defaults passes none of -a, -b, -d, -e and -k.
std::vector<std::string> options_for(const IcaSettings &s)
{
    std::vector<std::string> args = {"-g",       s.contrast, "-j",
                                     s.approach, "-l",       std::to_string(s.count)};
    const IcaSettings defaults;
    const struct {
        const char *option;
        double value;
        double default_value;
    } numbers[] = {{"-a", s.a1, defaults.a1},
                   {"-b", s.a2, defaults.a2},
                   {"-d", s.mu, defaults.mu},
                   {"-e", s.epsilon, defaults.epsilon}};
    for (const auto &n : numbers) {
        if (n.value != n.default_value) {
            args.push_back(n.option);
            args.push_back(number_text(n.value));
        }
    }
    if (s.stabilization) {
        args.push_back("-k");
        args.push_back("1");
    }
    return args;
}

// The four matrices of an ICA run.
struct Separation {
    itpp::mat eigenvectors;
    itpp::mat mixing;
    itpp::mat separating;
    itpp::mat components;
};

// The library's own separation of the data with these settings, set in the tool's order. The
// generator is reset to the seed that its first use in a fresh process takes, so the random
// start is the tool's.
Separation library_separation(const itpp::mat &data, const IcaSettings &s)
{
    itpp::Fast_ICA ica(data);
    ica.set_a1(s.a1);
    ica.set_a2(s.a2);
    ica.set_mu(s.mu);
    ica.set_epsilon(s.epsilon);
    ica.set_fine_tune(true);
    ica.set_non_linearity(s.contrast_code);
    ica.set_approach(s.approach_code);
    ica.set_stabilization(s.stabilization);
    ica.set_nrof_independent_components(s.count);
    ica.set_pca_only(false);
    itpp::RNG_reset(4257);
    EXPECT_TRUE(ica.separate()) << "the library's separation does not converge";
    EXPECT_EQ(ica.get_nrof_independent_components(), s.count);
    return {ica.get_principal_eigenvectors(), ica.get_mixing_matrix(), ica.get_separating_matrix(),
            ica.get_independent_components()};
}

// A result file's numbers as a matrix; a ragged or empty file gives an empty matrix.
itpp::mat matrix_of(const ResultFile &file)
{
    if (file.rows.empty() || file.rows[0].empty())
        return itpp::mat();
    const int rows = static_cast<int>(file.rows.size());
    const int cols = static_cast<int>(file.rows[0].size());
    itpp::mat m(rows, cols);
    for (int r = 0; r < rows; ++r) {
        if (file.rows[r].size() != file.rows[0].size())
            return itpp::mat();
        for (int c = 0; c < cols; ++c)
            m(r, c) = file.rows[r][c];
    }
    return m;
}

double max_abs(const itpp::mat &m)
{
    return m.size() == 0 ? 0.0 : itpp::max(itpp::max(itpp::abs(m)));
}

// The library run in the test and the one in the tool take the same numbers through the same
// code; a relative 1e-9 on top of the rounding leaves room for round-off all the same.
bool written_as(double written, double computed)
{
    return std::fabs(written - computed) <= kHalfUnit + 1e-9 * std::fabs(computed);
}

// Every element of the written matrix is the computed one as six decimals give it, within
// `error` more for the error of the computed values themselves.
void expect_written_as(const itpp::mat &written, const itpp::mat &computed, const std::string &what,
                       double error)
{
    ASSERT_EQ(written.rows(), computed.rows()) << what;
    ASSERT_EQ(written.cols(), computed.cols()) << what;
    for (int r = 0; r < written.rows(); ++r)
        for (int c = 0; c < written.cols(); ++c)
            ASSERT_NEAR(written(r, c), computed(r, c), kHalfUnit + error)
                << what << " (" << r << ", " << c << ")";
}

void expect_written_as(const itpp::mat &written, const itpp::mat &computed, const std::string &what)
{
    expect_written_as(written, computed, what, 1e-9 * max_abs(computed));
}

// The tool writes the eigenvectors in its own column order: each written column must be one
// of the computed columns, each computed column used once.
void expect_same_columns(const itpp::mat &written, const itpp::mat &computed)
{
    ASSERT_EQ(written.rows(), computed.rows());
    ASSERT_EQ(written.cols(), computed.cols());
    std::vector<bool> used(static_cast<std::size_t>(computed.cols()), false);
    for (int c = 0; c < written.cols(); ++c) {
        bool found = false;
        for (int k = 0; k < computed.cols() && !found; ++k) {
            bool same = !used[static_cast<std::size_t>(k)];
            for (int r = 0; r < written.rows() && same; ++r)
                same = written_as(written(r, c), computed(r, k));
            if (same)
                used[static_cast<std::size_t>(k)] = found = true;
        }
        EXPECT_TRUE(found) << "eigenvector column " << c << " is none of the library's";
    }
}

// The melt cell under `<temp>/data/` for cell 0, and the data matrix that the tool builds
// from it with the default window: 60 steps by 36 wavelengths, buffer subtracted.
class DecompositionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        model_ = melt_model(0.01);
        write_cell(data_prefix(), "0", model_);
        data_ = itpp::mat(60, 36);
        for (int s = 0; s < 60; ++s)
            for (int p = 0; p < 36; ++p)
                data_(s, p) =
                    as_read(model_.sample(s, p).signal) - as_read(model_.buffer(p).signal);
    }

    std::string data_prefix() const { return temp_.path() + "/data/"; }

    // Runs the tool with these settings into a fresh output folder and reads its matrices.
    Separation run(const IcaSettings &settings, const std::string &folder_name)
    {
        const std::string folder = temp_.path() + "/" + folder_name + "/";
        std::filesystem::create_directories(folder);
        std::vector<std::string> args = {"-i", data_prefix(), "-c", "0", "-o", folder};
        for (const std::string &option : options_for(settings))
            args.push_back(option);
        const ToolResult result = run_tool(args, temp_.path());
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err, "");

        Separation written;
        written.eigenvectors = matrix_of(parse_result_file(folder + "EigenVectors_(E).txt"));
        written.mixing = matrix_of(parse_result_file(folder + "Mixing_matrix_(A).txt"));
        written.separating = matrix_of(parse_result_file(folder + "Unmixing_matrix_(W).txt"));
        written.components = matrix_of(parse_result_file(folder + "Independent_Components.txt"));
        return written;
    }

    TempDir temp_;
    CellModel model_;
    itpp::mat data_;
};

struct OptionCase {
    const char *guards;    // the option whose value must reach the library
    IcaSettings settings;  // at the defaults but for that option
};

std::vector<OptionCase> option_cases()
{
    std::vector<OptionCase> cases;
    IcaSettings s = settings_of("TANH", FICA_NONLIN_TANH, "SYMM", FICA_APPROACH_SYMM, 2);
    s.a1 = 2.0;
    cases.push_back({"-a: a1 of the tanh contrast", s});
    s = settings_of("GAUSS", FICA_NONLIN_GAUSS, "DEFL", FICA_APPROACH_DEFL, 2);
    s.a2 = 2.0;
    cases.push_back({"-b: a2 of the gauss contrast", s});
    s = settings_of("POW3", FICA_NONLIN_POW3, "SYMM", FICA_APPROACH_SYMM, 2);
    s.mu = 0.5;
    cases.push_back({"-d: step size mu", s});
    s = settings_of("POW3", FICA_NONLIN_POW3, "SYMM", FICA_APPROACH_SYMM, 3);
    s.epsilon = 0.01;
    cases.push_back({"-e: convergence tolerance epsilon", s});
    s = settings_of("POW3", FICA_NONLIN_POW3, "SYMM", FICA_APPROACH_SYMM, 3);
    s.stabilization = true;
    cases.push_back({"-k: stabilised iteration", s});
    return cases;
}

// Each option, at a value that moves the separation, gives the library's result for that value
// and not the result at the defaults.
TEST_F(DecompositionTest, OptionValuesReachTheLibrary)
{
    int folder = 0;
    for (const OptionCase &c : option_cases()) {
        SCOPED_TRACE(c.guards);
        const IcaSettings defaults =
            settings_of(c.settings.contrast, c.settings.contrast_code, c.settings.approach,
                        c.settings.approach_code, c.settings.count);
        const Separation expected = library_separation(data_, c.settings);
        const Separation expected_at_defaults = library_separation(data_, defaults);
        const Separation written = run(c.settings, "run" + std::to_string(folder++));
        const Separation written_at_defaults = run(defaults, "run" + std::to_string(folder++));

        expect_written_as(written.mixing, expected.mixing, "mixing matrix");
        expect_written_as(written.separating, expected.separating, "separating matrix");
        expect_written_as(written.components, expected.components, "components");
        expect_same_columns(written.eigenvectors, expected.eigenvectors);
        expect_written_as(written_at_defaults.mixing, expected_at_defaults.mixing,
                          "mixing matrix at the defaults");

        // The option must matter: far more than the files' rounding between the two runs.
        ASSERT_EQ(written.mixing.rows(), written_at_defaults.mixing.rows());
        ASSERT_EQ(written.mixing.cols(), written_at_defaults.mixing.cols());
        EXPECT_GT(max_abs(written.mixing - written_at_defaults.mixing),
                  1e-3 * max_abs(written_at_defaults.mixing))
            << "the option leaves the separation as it is at the defaults";
    }
}

// The left inverse (A'A)^-1 A' of a matrix of full column rank.
itpp::mat left_inverse(const itpp::mat &a)
{
    return itpp::inv(a.transpose() * a) * a.transpose();
}

// W A is the identity, within what the rounding of each factor to six decimals can add to an
// element of the product.
void expect_product_is_identity(const itpp::mat &separating, const itpp::mat &mixing)
{
    const itpp::mat product = separating * mixing;
    for (int i = 0; i < product.rows(); ++i) {
        for (int j = 0; j < product.cols(); ++j) {
            double bound = 1e-9;
            for (int r = 0; r < mixing.rows(); ++r)
                bound += kHalfUnit * (std::fabs(mixing(r, j)) + std::fabs(separating(i, r)));
            EXPECT_NEAR(product(i, j), i == j ? 1.0 : 0.0, bound)
                << "(W A)(" << i << ", " << j << ")";
        }
    }
}

// The components are the separating matrix times the data as given, not centred: the library
// removes each row's mean for the whitening only. The tolerance is the rounding of the written
// value and a relative 1e-6 of the terms of the product, far above the error of a separating
// matrix computed from A (a relative 1e-8).
void expect_components_are_product(const itpp::mat &components, const itpp::mat &separating,
                                   const itpp::mat &data)
{
    const itpp::mat product = separating * data;
    double largest_tolerance = 0.0;
    for (int i = 0; i < product.rows(); ++i) {
        for (int c = 0; c < product.cols(); ++c) {
            double terms = 0.0;
            for (int r = 0; r < data.rows(); ++r)
                terms += std::fabs(separating(i, r) * data(r, c));
            const double tolerance = kHalfUnit + 1e-6 * terms;
            largest_tolerance = std::max(largest_tolerance, tolerance);
            ASSERT_NEAR(components(i, c), product(i, c), tolerance)
                << "component " << i << ", wavelength " << c;
        }
    }
    // The offset that centring would take away must stand far above the tolerance, or the
    // data could not tell the two apart.
    itpp::vec row_means(data.rows());
    for (int r = 0; r < data.rows(); ++r)
        row_means(r) = itpp::mean(data.get_row(r));
    EXPECT_GT(itpp::max(itpp::abs(separating * row_means)), 100 * largest_tolerance);
}

// A = E B with B orthogonal: the mixing columns lie in the span of the principal eigenvectors
// (each scaled by the root of its eigenvalue), with orthonormal coordinates. A residual column
// is bounded by the rounding of A and of E: half a unit per element, a norm of that times the
// root of the row count, for A and for each of E's columns weighted by the coordinates (whose
// absolute sum is at most the root of the column count). The coordinates' own error is that
// over the norm of E's smallest column, below 1e-7 on these data; 1e-6 leaves room.
void expect_mixing_in_eigenvector_span(const itpp::mat &mixing, const itpp::mat &eigenvectors)
{
    const itpp::mat coordinates = left_inverse(eigenvectors) * mixing;
    const itpp::mat residual = mixing - eigenvectors * coordinates;
    const double bound =
        kHalfUnit * std::sqrt(mixing.rows()) * (1.0 + std::sqrt(eigenvectors.cols()));
    for (int j = 0; j < mixing.cols(); ++j)
        EXPECT_LE(itpp::norm(residual.get_col(j)), bound) << "mixing column " << j;
    EXPECT_LT(max_abs(coordinates.transpose() * coordinates - itpp::eye(mixing.cols())), 1e-6)
        << "the mixing columns are not a rotation of the principal eigenvectors";
}

// The written matrices of one separation fit together, checked from the files alone.
TEST_F(DecompositionTest, MatricesAreThoseOfOneSeparation)
{
    const IcaSettings cases[] = {
        settings_of("POW3", FICA_NONLIN_POW3, "SYMM", FICA_APPROACH_SYMM, 2),
        settings_of("TANH", FICA_NONLIN_TANH, "DEFL", FICA_APPROACH_DEFL, 3),
        settings_of("GAUSS", FICA_NONLIN_GAUSS, "SYMM", FICA_APPROACH_SYMM, 3),
    };
    const int rows = data_.rows();
    int folder = 0;
    for (const IcaSettings &c : cases) {
        SCOPED_TRACE(c.contrast + " " + c.approach + " with " + std::to_string(c.count));
        const Separation w = run(c, "run" + std::to_string(folder++));
        const int k = c.count;
        ASSERT_EQ(w.mixing.rows(), rows);
        ASSERT_EQ(w.mixing.cols(), k);
        ASSERT_EQ(w.separating.rows(), k);
        ASSERT_EQ(w.separating.cols(), rows);
        ASSERT_EQ(w.eigenvectors.rows(), rows);
        ASSERT_EQ(w.eigenvectors.cols(), k);
        ASSERT_EQ(w.components.rows(), k);
        ASSERT_EQ(w.components.cols(), data_.cols());

        expect_product_is_identity(w.separating, w.mixing);

        // W's rows lie in the span of A's columns, so W is A's left inverse. A's values are in
        // thousands and keep ten significant digits; W's are 1e-5 to 1e-3 and keep two to four,
        // so the inverse computed from A is W to far better than W's own decimals (to a
        // relative 1e-8, measured) and stands for W in the product with the data.
        const itpp::mat separating = left_inverse(w.mixing);
        expect_written_as(w.separating, separating, "separating matrix against A's left inverse",
                          1e-6 * max_abs(separating));
        expect_components_are_product(w.components, separating, data_);
        expect_mixing_in_eigenvector_span(w.mixing, w.eigenvectors);
    }
}

}  // namespace
