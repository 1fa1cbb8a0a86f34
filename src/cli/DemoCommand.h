#pragma once

#include <ostream>
#include <string>
#include <vector>

// `tarvel demo --simulate=IMAGE`: connects to a simulated Tarvel whose
// memories persist in the file IMAGE, identifies it as the main window does at
// start-up, prints the connection facts, disconnects and saves the image.
int DemoCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

class Clock;
// The demo itself on the given clock (the command uses the steady clock).
int RunDemo(const std::string& imagePath, Clock& clock, std::ostream& out, std::ostream& err);
