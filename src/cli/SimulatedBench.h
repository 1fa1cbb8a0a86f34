#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

class Clock;
class UiPort;
class Workbench;

// Runs work on a workbench over the simulated Tarvel kept in image (none: no
// Tarvel attached), connected and identified first, and saves the image
// afterwards. An image that cannot be loaded or saved fails the command with
// a message prefixed "tarvel <command>: ". Returns work's exit status.
int RunOnSimulatedBench(std::string_view command, const std::optional<std::string>& image,
                        Clock& clock, std::ostream& out, std::ostream& err,
                        const std::function<int(Workbench&)>& work);
