// Writes the files made from the command tables at build time:
//   tarvel-docs man TEMPLATE OUT    tarvel(1) from its prose template
//   tarvel-docs completion OUT      the bash completion script
#include <iostream>
#include <string>

#include "cli/BashCompletion.h"
#include "cli/ManPage.h"
#include "model/FileIo.h"

int main(int argc, char** argv) {
    const std::string what = argc > 1 ? argv[1] : "";
    std::string content;
    std::string out;
    if (what == "man" && argc == 4) {
        std::string manTemplate;
        const std::string problem = ReadWholeFile(argv[2], MaxTextFileBytes, manTemplate);
        if (!problem.empty()) {
            std::cerr << "tarvel-docs: " << problem << '\n';
            return 1;
        }
        content = FillManPage(manTemplate);
        out = argv[3];
    } else if (what == "completion" && argc == 3) {
        content = BashCompletionScript();
        out = argv[2];
    } else {
        std::cerr << "usage: tarvel-docs man TEMPLATE OUT | completion OUT\n";
        return 2;
    }
    const std::string problem = ReplaceFileContent(out, content);
    if (!problem.empty()) {
        std::cerr << "tarvel-docs: " << problem << '\n';
        return 1;
    }
    return 0;
}
