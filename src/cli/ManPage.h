#pragma once

#include <string>

// The parts of tarvel(1) made from the command tables: the OPTIONS, DEVICE
// OPTIONS and COMMANDS sections in roff. The rest of the page is prose kept
// in a template; FillManPage puts these sections where it says @GRAMMAR@ and
// the version where it says @VERSION@.
std::string ManPageGrammar();
std::string FillManPage(const std::string& manTemplate);
