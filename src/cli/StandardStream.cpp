/*
 * Supplies file data from a stream when the operand is "-". KindName turns the format into a name
 * with an extension, and LoadRomStream picks its reader by that extension, just as for a real
 * file. Input is read up to a size limit before it is decoded.
 */
#include "cli/StandardStream.h"

#include <iterator>

#include "cli/DeviceArguments.h"
#include "model/ClonixHex.h"
#include "model/FileIo.h"
#include "model/RomFile.h"
#include "model/SrFile.h"

namespace {

constexpr const char* kStandardInput = "standard input";

// All of in, or empty with problem set when it holds more than limit bytes.
std::string ReadAll(std::istream& in, std::size_t limit, std::string& problem) {
    std::string data;
    std::istreambuf_iterator<char> at(in), end;
    // Reads at most one byte past the limit, which is enough to tell full from too long: with a
    // limit of 4, a fifth byte is stored and then refused, and endless input still stops.
    for (; at != end && data.size() <= limit; ++at) data += *at;
    if (data.size() > limit) {
        problem = std::string(kStandardInput) + ": more data than the format holds";
        data.clear();
    }
    return data;
}

}  // namespace

std::optional<std::string> KindName(const std::string& operand, const std::string& format) {
    if (operand != kStandardStream) {
        // A format beside a real file name is refused, since the name already tells the kind.
        if (!format.empty()) return std::nullopt;
        return operand;
    }
    if (format != "rom" && format != "hex" && format != "sr") return std::nullopt;
    return operand + "." + format;
}

std::string LoadRomStream(std::istream& in, const std::string& kindName, RomImage& image) {
    std::string problem;
    if (LowerExtension(kindName) == ".hex") {
        const std::string text = ReadAll(in, MaxTextFileBytes, problem);
        return problem.empty() ? ImportClonixHexText(text, image).message : problem;
    }
    const std::string bytes = ReadAll(in, RomFileBytes, problem);
    if (!problem.empty()) return problem;
    // ReadAll has refused longer input, so exactly RomFileBytes bytes reach the decoder.
    if (bytes.size() < RomFileBytes) {
        return std::string(kStandardInput) + ": " + std::to_string(bytes.size()) +
               " bytes, a ROM image has " + std::to_string(RomFileBytes);
    }
    DecodeRomBytes(bytes, image);
    return {};
}

std::string LoadSrStream(std::istream& in, SrSet& set) {
    std::string problem;
    const std::string text = ReadAll(in, MaxTextFileBytes, problem);
    // A read problem comes first; the emptied text is never parsed.
    return problem.empty() ? ReadSrText(text, kStandardInput, set).message : problem;
}
