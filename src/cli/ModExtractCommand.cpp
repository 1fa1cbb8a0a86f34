/*
 * Copies one page of a MOD file into a ROM file or into a group of settings register files, chosen
 * by the extension of the output name. The arguments are checked first, then the page is read
 * through a read-only file, then the output names are worked out and tested for existing files.
 * Writing comes last, so an earlier failure leaves the outputs untouched. Helpers hand problems
 * back as text, with an empty string for success.
 */
#include "cli/ModExtractCommand.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>

#include "cli/CliCommand.h"
#include "cli/HelpText.h"
#include "cli/ModCliFile.h"
#include "cli/TerminalText.h"
#include "mod/ExtractFileName.h"
#include "mod/ModRecordIo.h"
#include "model/RomFile.h"
#include "model/SrFile.h"

namespace {

const std::string Usage = UsageOf("mod-extract");

// The result keeps its dot and is in lower case, so "OUT.SR" gives ".sr".
std::string LowerExtension(const std::string& name) {
    std::string extension = std::filesystem::path(name).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

// The files the extraction writes.
std::vector<std::string> Targets(const std::string& out, bool sr) {
    if (!sr) return {out};
    // The given name serves only as a base here; no file is written under the name as typed.
    const std::string base = SrBaseName(out);
    std::vector<std::string> names;
    for (int s = 0; s < SrSetCount; ++s) names.push_back(SrFileName(base, s));
    return names;
}

std::string WriteTargets(const std::vector<std::string>& targets, bool sr, const RomImage& words) {
    if (!sr) return WriteRomFile(targets[0], words).message;
    const std::array<std::string, SrSetSize> comments{};
    // The sets are written in order and the first failure ends the loop; files written before it
    // stay.
    for (int s = 0; s < SrSetCount; ++s) {
        std::array<SettingsRegister, SrSetSize> set{};
        // Each set is a consecutive slice of the image: with 64 words a set, set 2 takes words 128
        // to 191.
        std::copy_n(words.begin() + SrSetSize * s, SrSetSize, set.begin());
        const FileResult written = WriteSrFile(targets[static_cast<std::size_t>(s)], set, comments);
        if (!written.ok()) return written.message;
    }
    return {};
}

}  // namespace

int ModExtractCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::vector<std::string> operands;
    bool yes = false;
    for (const std::string& arg : args) {
        if (arg == "--yes") {
            yes = true;
        } else {
            operands.push_back(arg);
        }
    }
    int position = 0;
    // The count is tested before operands[2] is touched. The usage check below relies on the same
    // order.
    const bool sr = operands.size() == 3 && LowerExtension(operands[2]) == ".sr";
    if (operands.size() != 3 || !ParsePagePosition(operands[1], position) ||
        (!sr && LowerExtension(operands[2]) != ".rom")) {
        err << Usage;
        return ExitUsage;
    }
    const std::string& name = operands[0];
    const auto fail = [&](const std::string& problem) {
        err << "tarvel mod-extract: " << TerminalText(problem) << '\n';
        return ExitFailure;
    };

    std::unique_ptr<PosixModFile> file;
    ModFile header;
    std::string problem = OpenModForReading(name, file, header);
    if (!problem.empty()) return fail(name + ": " + problem);
    // ParsePagePosition has already ruled out positions below 1, so only the upper end is left to
    // check.
    if (position > PageCount(header)) {
        return fail(name + ": no page " + operands[1] + ", the file lists " +
                    std::to_string(PageCount(header)));
    }
    ModPage page;
    problem = ReadModPage(*file, position, page);
    if (!problem.empty()) return fail(problem);

    // Every target is checked before the first one is written. If only the third register file
    // exists, the command stops without having written the first two.
    const std::vector<std::string> targets = Targets(operands[2], sr);
    for (const std::string& target : targets) {
        // A name that cannot be looked at is left to the write, which says why.
        std::error_code unknown;
        // With an error code argument exists reports a failure as false instead of throwing.
        if (!yes && std::filesystem::exists(target, unknown)) {
            return fail(target + ": the file exists; add --yes to replace it");
        }
    }
    // The page stores its image packed, so it is unpacked into words before either format is
    // written.
    problem = WriteTargets(targets, sr, UnpackImage(page.Image));
    if (!problem.empty()) return fail(problem);
    for (const std::string& target : targets) out << TerminalText(target) << '\n';
    return ExitOk;
}
