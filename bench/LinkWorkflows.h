#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// The device link's workflows on the simulated Tarvel, each run once on the
// plain transfers and once on the fast ones, timed on the simulator's
// modelled USB clock, beside the bound the link cannot beat.
struct LinkFigures {
    std::string name;
    double defaultMs = 0;
    double fastMs = 0;
    double boundMs = 0;
    bool completed = true;  // both runs did their work (else the times mean little)
};

std::vector<LinkFigures> MeasureLinkWorkflows();

// The side-by-side table, then one summary line per workflow:
//   link NAME default D ms fast F ms bound B ms ratio F/B
void PrintLinkFigures(std::ostream& out, const std::vector<LinkFigures>& figures);
