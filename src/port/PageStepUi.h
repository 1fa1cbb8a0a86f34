#pragma once

#include "port/ForwardingUi.h"

// Forwards everything to another port except the stop request, which it never
// reports: a loop given this port runs its piece of work to the end (a whole
// page written or read), and its caller reads the real port's request between
// pieces. Events are still processed, so the windows repaint and a Stop click
// is recorded for the caller to see.
class PageStepUi final : public ForwardingUi {
  public:
    using ForwardingUi::ForwardingUi;

    bool stopRequested() const override { return false; }
};
