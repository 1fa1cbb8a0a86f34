#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

// XROM.TXT, names of plug-in module functions, read once and indexed:
//   XROM 05 : module text      (module line)
//   XROM 05,01 NAME optional module text
// A function line without module text takes the text of the last module line
// of the same XROM number above it.
class XromNameFile {
  public:
    struct Entry {
        std::string name;
        std::string module;
    };

    // text: the file's contents (Windows-1252, LF or CR LF lines).
    static XromNameFile Parse(std::string_view text);

    // The first function line of XROM x, function f; null when there is none.
    const Entry* Find(int x, int f) const;

  private:
    std::unordered_map<std::string, Entry> entries_;  // by "xx,ff"
};
