// scripts/setup.sh against stand-ins for dpkg-query, apt-get, id and sudo first on the search
// path, so that no package is looked at or touched: what it installs, the gnuplot it keeps, and
// when it asks for root.
#include "tool_runner.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

const std::vector<std::string> kBuildPackages = {
    "g++",         "make",         "cmake",        "pkg-config",
    "libitpp-dev", "libfftw3-dev", "libgtest-dev", "libbenchmark-dev"};

const std::string kInstall = "apt-get install -y --no-install-recommends";
const std::string kAllThere = "setup: all required packages are installed\n";

// dpkg-query -W -f='${Status}' PACKAGE prints the status listed for PACKAGE in the file
// "status" ("PACKAGE STATUS" lines), or fails as dpkg-query does for a package it does not know.
const char *const kDpkgQuery =
    "#!/bin/sh\n"
    "for package; do :; done\n"
    "awk -v p=\"$package\" '$1 == p { sub(/^[^ ]* /, \"\"); printf \"%s\", $0; found = 1 }\n"
    "    END { exit !found }' \"$STAND_IN_DIR/status\" && exit 0\n"
    "echo \"dpkg-query: no packages found matching $package\" >&2\n"
    "exit 1\n";

// Each call becomes one line of "calls": "sudo " when it came through sudo, the frontend when
// one is set, then the arguments. With the file "apt-fails" present an install fails.
const char *const kAptGet =
    "#!/bin/sh\n"
    "line=\"apt-get $*\"\n"
    "if [ -n \"${DEBIAN_FRONTEND:-}\" ]; then line=\"DEBIAN_FRONTEND=$DEBIAN_FRONTEND $line\"; fi\n"
    "if [ -n \"${THROUGH_SUDO:-}\" ]; then line=\"sudo $line\"; fi\n"
    "echo \"$line\" >> \"$STAND_IN_DIR/calls\"\n"
    "if [ \"$1\" = install ] && [ -f \"$STAND_IN_DIR/apt-fails\" ]; then exit 100; fi\n";

const char *const kSudo = "#!/bin/sh\n"
                          "THROUGH_SUDO=1 exec \"$@\"\n";

const char *const kId = "#!/bin/sh\n"
                        "cat \"$STAND_IN_DIR/uid\"\n";

std::vector<std::string> with_build_packages(std::vector<std::string> others)
{
    for (const std::string &package : kBuildPackages)
        others.push_back(package + " install ok installed");
    return others;
}

class SetupStandIns {
public:
    SetupStandIns()
    {
        add_program("dpkg-query", kDpkgQuery);
        add_program("apt-get", kAptGet);
        add_program("sudo", kSudo);
        add_program("id", kId);
    }

    // Runs the script with these "PACKAGE STATUS" lines known to dpkg-query, as this user id.
    ToolResult run(const std::vector<std::string> &status, const std::string &uid,
                   const std::vector<std::string> &arguments = {})
    {
        std::string status_text;
        for (const std::string &line : status)
            status_text += line + "\n";
        write_file(dir_.file("status"), status_text);
        write_file(dir_.file("uid"), uid + "\n");

        ToolRun run;
        run.program = "/bin/bash";
        run.args = {CD_SOURCE_DIR "/scripts/setup.sh"};
        run.args.insert(run.args.end(), arguments.begin(), arguments.end());
        run.extra_env = {"PATH=" + dir_.path() + "/bin:/usr/bin:/bin",
                         "STAND_IN_DIR=" + dir_.path(), "DEBIAN_FRONTEND=", "THROUGH_SUDO="};
        return run_tool(run);
    }

    std::string calls() const
    {
        return file_exists(dir_.file("calls")) ? read_file(dir_.file("calls")) : "";
    }
    void make_installs_fail() const { write_file(dir_.file("apt-fails"), ""); }

private:
    void add_program(const std::string &name, const std::string &script)
    {
        mkdir(dir_.file("bin").c_str(), 0755);
        const std::string path = dir_.file("bin/" + name);
        write_file(path, script);
        chmod(path.c_str(), 0755);
    }

    TempDir dir_;
};

struct SetupCase {
    const char *name;
    std::vector<std::string> status;     // what dpkg-query knows
    std::string uid;                     // what id -u prints
    std::vector<std::string> arguments;  // extra packages
    std::string out;                     // standard output of the script
    std::string calls;                   // the apt-get calls, in order
};

std::vector<SetupCase> setup_cases()
{
    std::string everything;
    for (const std::string &package : kBuildPackages)
        everything += (everything.empty() ? "" : " ") + package;
    return {
        {"fresh machine: everything, with the gnuplot that opens a window",
         {},
         "0",
         {},
         "setup: installing " + everything + " gnuplot-x11\n",
         "apt-get update\nDEBIAN_FRONTEND=noninteractive " + kInstall + " " + everything +
             " gnuplot-x11\n"},
        {"no gnuplot: the one that opens a window",
         with_build_packages({}),
         "0",
         {},
         "setup: installing gnuplot-x11\n",
         "apt-get update\nDEBIAN_FRONTEND=noninteractive " + kInstall + " gnuplot-x11\n"},
        {"gnuplot-qt installed: kept, nothing to do",
         with_build_packages({"gnuplot-qt install ok installed"}),
         "0",
         {},
         kAllThere,
         ""},
        {"gnuplot-x11 installed: kept, nothing to do",
         with_build_packages({"gnuplot-x11 install ok installed"}),
         "0",
         {},
         kAllThere,
         ""},
        {"gnuplot-nox installed: kept, nothing to do",
         with_build_packages({"gnuplot-nox install ok installed"}),
         "0",
         {},
         kAllThere,
         ""},
        {"gnuplot-qt installed and cmake missing: only cmake",
         {"g++ install ok installed", "make install ok installed",
          "pkg-config install ok installed", "libitpp-dev install ok installed",
          "libfftw3-dev install ok installed", "libgtest-dev install ok installed",
          "libbenchmark-dev install ok installed", "gnuplot-qt install ok installed"},
         "0",
         {},
         "setup: installing cmake\n",
         "apt-get update\nDEBIAN_FRONTEND=noninteractive " + kInstall + " cmake\n"},
        {"gnuplot-qt removed with its configuration left: counts as none",
         with_build_packages({"gnuplot-qt deinstall ok config-files"}),
         "0",
         {},
         "setup: installing gnuplot-x11\n",
         "apt-get update\nDEBIAN_FRONTEND=noninteractive " + kInstall + " gnuplot-x11\n"},
        {"not root: through sudo",
         with_build_packages({}),
         "1000",
         {},
         "setup: installing gnuplot-x11\n",
         "sudo apt-get update\nsudo DEBIAN_FRONTEND=noninteractive " + kInstall + " gnuplot-x11\n"},
        {"extra packages: only the missing one, gnuplot-x11 kept",
         with_build_packages({"gnuplot-x11 install ok installed", "clang install ok installed"}),
         "0",
         {"clang", "libclang-rt-14-dev"},
         "setup: installing libclang-rt-14-dev\n",
         "apt-get update\nDEBIAN_FRONTEND=noninteractive " + kInstall + " libclang-rt-14-dev\n"},
        {"extra packages and no gnuplot: both",
         with_build_packages({}),
         "1000",
         {"hyperfine"},
         "setup: installing hyperfine gnuplot-x11\n",
         "sudo apt-get update\nsudo DEBIAN_FRONTEND=noninteractive " + kInstall +
             " hyperfine gnuplot-x11\n"},
        {"a gnuplot named as an argument: that one alone",
         with_build_packages({}),
         "0",
         {"gnuplot-qt"},
         "setup: installing gnuplot-qt\n",
         "apt-get update\nDEBIAN_FRONTEND=noninteractive " + kInstall + " gnuplot-qt\n"},
        {"everything installed, extra package too: no update, no install",
         with_build_packages({"gnuplot-qt install ok installed", "gnuplot-x11 install ok installed",
                              "gnuplot-nox install ok installed",
                              "hyperfine install ok installed"}),
         "1000",
         {"hyperfine"},
         kAllThere,
         ""},
    };
}

TEST(Setup, InstallsWhatIsMissingAndKeepsAnyGnuplot)
{
    for (const SetupCase &c : setup_cases()) {
        SCOPED_TRACE(c.name);
        SetupStandIns stand_ins;
        const ToolResult result = stand_ins.run(c.status, c.uid, c.arguments);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(stand_ins.calls(), c.calls);
    }
}

TEST(Setup, FailedInstallFailsTheScript)
{
    SetupStandIns stand_ins;
    stand_ins.make_installs_fail();
    const ToolResult result = stand_ins.run(with_build_packages({}), "0");
    EXPECT_NE(result.status, 0);
    EXPECT_EQ(stand_ins.calls(),
              "apt-get update\nDEBIAN_FRONTEND=noninteractive " + kInstall + " gnuplot-x11\n");
}

}  // namespace
