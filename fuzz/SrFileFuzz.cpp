// A .sr file of any content read into a set.

#include <cstdlib>

#include "ScratchFile.h"
#include "model/SrFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static ScratchFile file("input.sr");
    SrSet set;
    const FileResult result = ReadSrFile(file.Write(data, size), set);
    if (result.count < 0 || result.count > SrSetSize) std::abort();
    for (const std::string& comment : set.SrComments) {
        if (comment.size() > SrCommentLimit) std::abort();
    }
    return 0;
}
