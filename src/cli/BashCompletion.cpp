/*
 * Builds a bash completion function as text by walking the option and command tables, so the
 * script follows those tables. Words turns one option list into a string of words, and
 * BashCompletionScript pastes such strings between single quotes into a case statement with one
 * branch for each command, plus an empty branch for when no command has been typed yet.
 */
#include "cli/BashCompletion.h"

#include <span>

#include "cli/CommandTable.h"

namespace {

// The options as typed: "--yes -y --serial= ...".
std::string Words(std::span<const OptionSpec> options) {
    std::string words;
    for (const OptionSpec& option : options) {
        if (!option.name.empty()) {
            words += " --" + std::string(option.name);
            // The '=' marks an option that takes a value; the script tests for it to suppress the
            // space after the completed word.
            if (option.value != OptionValue::None) words += "=";
        }
        // Stands outside the name test so that an option with just a letter, such as -v, is still
        // offered.
        if (option.letter) words += std::string(" -") + option.letter;
    }
    return words;
}

}  // namespace

std::string BashCompletionScript() {
    std::string commands;
    for (const CommandSpec& command : CommandSpecs()) commands += " " + std::string(command.name);
    // Words puts a space in front of each word, so the strings can be joined without a separator.
    const std::string device = Words(DeviceOptionSpecs());

    std::string script =
        "# bash completion for tarvel; made from its command table at build time.\n"
        "_tarvel() {\n"
        "    local cur=${COMP_WORDS[COMP_CWORD]} command= i\n"
        "    for ((i = 1; i < COMP_CWORD; i++)); do\n"
        "        case ${COMP_WORDS[i]} in\n"
        "        --) break ;;\n"
        "        -*) ;;\n"
        "        *) command=${COMP_WORDS[i]}; break ;;\n"
        "        esac\n"
        "    done\n"
        "    local options\n"
        "    case $command in\n"
        "    '') options='" +
        Words(ToolOptionSpecs()) + device +
        "'\n"
        "        if [[ $cur != -* ]]; then\n"
        "            mapfile -t COMPREPLY < <(compgen -W '" +
        commands +
        "' -- \"$cur\")\n"
        "            return\n"
        "        fi ;;\n";
    for (const CommandSpec& command : CommandSpecs()) {
        script += "    " + std::string(command.name) + ") options='" + Words(command.options) +
                  (command.device ? device : "") + "' ;;\n";
    }
    script +=
        "    esac\n"
        "    if [[ $cur == -* ]]; then\n"
        "        mapfile -t COMPREPLY < <(compgen -W \"$options\" -- \"$cur\")\n"
        "        [[ ${COMPREPLY[0]} == *= ]] && compopt -o nospace\n"
        "    else\n"
        "        mapfile -t COMPREPLY < <(compgen -f -- \"$cur\")\n"
        "    fi\n"
        "}\n"
        "complete -o filenames -F _tarvel tarvel\n";
    return script;
}
