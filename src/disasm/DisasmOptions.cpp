/*
 * Copies the preferences into a fresh set of run options, whose other members keep their defaults.
 */
#include "disasm/DisasmOptions.h"

#include "prefs/Settings.h"

DisasmOptions DisasmOptionsFromSettings(const Settings& settings) {
    DisasmOptions options;
    options.comments = settings.Comments;
    options.autoLabel = settings.AutoLabel;
    options.mainFrame = settings.MainFrame;
    options.xromFile = settings.XROM;
    options.skipNops = settings.SkipNOPs;
    // The range is tested before the cast, because the cast itself would take any number.
    options.mnemonics = settings.Mnemonics >= 0 && settings.Mnemonics <= 3
                            ? static_cast<MnemonicSet>(settings.Mnemonics)
                            : MnemonicSet::Jda;
    return options;
}
