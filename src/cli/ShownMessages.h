#pragma once

#include <string>
#include <vector>

// The texts of the messages a terminal port has shown, to tell whether a
// workflow's closing text was said already: a shown message that starts with
// it, in any case, counts.
class ShownMessages {
  public:
    void add(const std::string& text);
    bool has(const std::string& text) const;
    bool any() const { return !lowered_.empty(); }

  private:
    std::vector<std::string> lowered_;
};
