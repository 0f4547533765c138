// kestrel-match's tournaments: play a schedule with progress lines and a results file, and
// the tables of results files (kestrel-match report).
#pragma once

#include "app/MatchOptions.h"
#include "model/ShotPhysics.h"

#include <functional>
#include <string>
#include <vector>

namespace kestrel {

// Exit status as kestrel-match's: 0 done (or stopped by the test), 1 the results cannot be
// written, 2 bad input (an engine that cannot run, a results file of another plan), 130
// interrupted. `onInterrupt` is given the function that stops the run.
int runTournament(const MatchOptions& options, const ShotPhysics& physics,
                  const std::function<void(std::function<void()>)>& onInterrupt,
                  const std::function<bool()>& interrupted);

int reportResults(const std::vector<std::string>& files);

} // namespace kestrel
