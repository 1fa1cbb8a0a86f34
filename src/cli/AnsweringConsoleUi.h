#pragma once

#include "cli/ConsoleUi.h"

// A terminal port whose questions all get the same answer: Yes when the
// command line already asked for the action (--yes), No otherwise.
class AnsweringConsoleUi : public ConsoleUi {
  public:
    AnsweringConsoleUi(std::ostream& out, std::ostream& err, bool yes)
        : ConsoleUi(out, err), yes_(yes) {}
    bool ask(const Question& question) override {
        if (!yes_) return ConsoleUi::ask(question);
        return true;
    }

  private:
    bool yes_;
};
