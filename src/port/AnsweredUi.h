#pragma once

#include "port/ForwardingUi.h"

// Forwards everything to another port; when `yes`, every question counts as
// answered Yes without being shown (the command line's --yes: the person
// asked for the action when starting it).
class AnsweredUi final : public ForwardingUi {
  public:
    AnsweredUi(UiPort& ui, bool yes) : ForwardingUi(ui), yes_(yes) {}

    bool ask(const Question& question) override { return yes_ || ForwardingUi::ask(question); }

  private:
    bool yes_;
};
