// The busgame command line: play, sim, prefs, validate.
#pragma once

namespace cli {

int Main(int argc, char** argv);

}  // namespace cli
