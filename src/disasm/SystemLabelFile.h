#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// SYSTEMLABELS.TXT, names of addresses in the HP-41 system pages, read once
// and indexed. Each line starts with an address written page digit first
// (upper-case hexadecimal; a line starting otherwise belongs to no page):
//   0A12 NAME optional comment
//   0A00 :section text       (the comment of later entries that have none)
// The section text applies to entries of the same page digit. A colon
// written straight after the digits is taken with the number, and the line
// then reads as an entry.
class SystemLabelFile {
  public:
    struct PageLabel {
        int page;  // the line's first digit
        int address;
        std::string name;  // not empty, not starting with ':'
    };
    struct Entry {
        std::string name;
        std::string comment;
    };

    // text: the file's contents (Windows-1252, LF or CR LF lines).
    static SystemLabelFile Parse(std::string_view text);

    // Every entry line with a name, in file order: the labels of system pages.
    const std::vector<PageLabel>& PageLabels() const { return pageLabels_; }
    // The first entry of the address (0..0xFFFF) whose line starts with the
    // address's page digit; null when there is none.
    const Entry* Find(int address) const;

  private:
    std::vector<PageLabel> pageLabels_;
    std::unordered_map<int, Entry> entries_;
};
