#pragma once

#include <functional>

class ContentsList;
class SrTree;

// Where the contents list and the settings register tree meet.

// Lets the tree name the ROM a register selects (looked up by location tag in
// the list's present order) and make a row the list's only selected one.
// Both objects must outlive the tree's use of the hooks.
void AttachContentsList(SrTree& tree, ContentsList& list);

// A double click on a row assigns its ROM to the bank selected in the tree:
// enabled, FLASH or write-enabled SRAM as the row's tag says, and the row's
// ROM number. Acts only with a bank selected, the device answering (asked
// through `deviceAnswers` once a bank is selected) and exactly one row
// selected.
void AssignRowToBank(ContentsList& list, SrTree& tree, const std::function<bool()>& deviceAnswers);
