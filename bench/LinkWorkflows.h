#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// The device link's workflows on the simulated Tarvel, each run once on the
// plain transfers and once on the fast ones at each measured shift clock,
// timed on the simulator's modelled USB clock, beside two bounds: the sum of
// the program's own frames' costs, and the physical floor of what the
// device protocol cannot avoid.
struct LinkFigures {
    std::string name;
    int commSpeed = 0;
    double defaultMs = 0;
    double fastMs = 0;
    double boundMs = 0;
    double physicalMs = 0;
    bool completed = true;  // both runs did their work (else the times mean little)
};

std::vector<LinkFigures> MeasureLinkWorkflows();

// The side-by-side table per speed, then one summary line per workflow and
// speed:
//   link NAME speed S default D ms fast F ms bound B ms ratio F/B
//   bound-physical P ms ratio-physical F/P
void PrintLinkFigures(std::ostream& out, const std::vector<LinkFigures>& figures);
