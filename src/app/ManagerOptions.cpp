/*
 * Turns the command line into a ManagerOptions value with getopt_long and composes the help text.
 * Parsing neither prints nor exits: it notes the first problem, reads on to the end, and only then
 * settles the action from all it has seen. The scan runs on getopt's global variables, so two
 * parses must not run at the same time.
 */
#include "ManagerOptions.h"

#include <getopt.h>

#include "sim/SimFaultList.h"

namespace {

// Starting at 256 keeps these codes above every character, so they cannot meet a short option
// letter or the 1 and ':' that getopt_long returns.
enum Code { kSimulate = 256, kSimFault };

// An optional argument counts only when joined by "=": "--simulate a.rom" leaves a.rom as a file
// to open. The row of nulls ends the table.
const option kOptions[] = {
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {"simulate", optional_argument, nullptr, kSimulate},
    {"sim-fault", required_argument, nullptr, kSimFault},
    {nullptr, 0, nullptr, 0},
};

}  // namespace

ManagerOptions ParseManagerOptions(const std::vector<std::string>& args) {
    ManagerOptions options;
    // getopt_long reorders the pointers, never the texts.
    std::vector<std::string> texts{"tarvel-manager"};
    texts.insert(texts.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers reach into the strings of texts, which must not grow or change from here on,
    // or they would dangle.
    for (std::string& text : texts) argv.push_back(text.data());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(texts.size());

    const auto fail = [&](std::string problem) {
        if (options.problem.empty()) options.problem = std::move(problem);
    };
    bool help = false;
    bool version = false;
    // Zero makes glibc start its scan afresh, so a second call in one process does not go on from
    // the first.
    optind = 0;
    opterr = 0;
    for (;;) {
        // The leading "-" hands over plain arguments in their place as code 1; the ":" makes a
        // missing value come back as ':'.
        const int code = getopt_long(argc, argv.data(), "-:hV", kOptions, nullptr);
        if (code == -1) break;
        switch (code) {
            case 1:
                options.files.emplace_back(optarg);
                break;
            case 'h':
                help = true;
                break;
            case 'V':
                version = true;
                break;
            case kSimulate:
                // A bare --simulate stores an empty string, which still differs from no value at
                // all.
                options.simulateImage = optarg ? optarg : "";
                if (optarg && !*optarg) fail("--simulate= needs an image file name");
                break;
            case kSimFault:
                options.simFaults = optarg;
                break;
            case ':':
                // No other option requires a value, so the name can be fixed here.
                fail("--sim-fault needs a value");
                break;
            default: {
                // Long options are named from their own text, cut at "=": "--colour=red" is
                // reported as "--colour". A short one comes from optopt.
                const std::string text = argv[optind - 1];
                fail("unknown option \"" +
                     (optopt > 0 && optopt < 256 ? std::string("-") + static_cast<char>(optopt)
                                                 : text.substr(0, text.find('='))) +
                     "\"");
            }
        }
    }
    // What follows "--" ends the loop unread and is collected here.
    for (int i = optind; i < argc; ++i) options.files.emplace_back(argv[i]);
    // Checked after the loop, so the two options may come in either order.
    if (options.simFaults && !options.simulateImage) fail("--sim-fault goes with --simulate");
    // Help wins over version, and both win over a problem; with none of them the action stays Run.
    if (help) {
        options.action = ManagerOptions::Action::Help;
    } else if (version) {
        options.action = ManagerOptions::Action::Version;
    } else if (!options.problem.empty()) {
        options.action = ManagerOptions::Action::Usage;
    }
    return options;
}

std::string ManagerUsage() {
    return std::string(
               "Usage: tarvel-manager [OPTIONS] [FILE...]\n"
               "Tarvel Manager: the desktop manager of the Tarvel.\n\n"
               "FILEs (.rom, .hex, .sr, .mod) open in their tab as a dropped file does.\n"
               "Without options the program looks for a real Tarvel on USB.\n\n"
               "Options:\n"
               "  -h, --help              show this help\n"
               "  -V, --version           print the version and end\n"
               "  --simulate              run on the simulated Tarvel kept in the data folder\n"
               "                          (~/.local/share/tarvel-manager/simulated-tarvel.img);\n"
               "                          a new one holds a demo ROM in FLASH page 10 and\n"
               "                          SRAM page 3\n"
               "  --simulate=IMAGE        run on the simulated Tarvel kept in the file IMAGE\n") +
           SimFaultHelpText();
}
