#pragma once

// The program: one command per process. runProgram checks for root, turns the debug log on when
// the configuration asks for it, runs the command through the framework, prints its one result
// and returns its code as the exit status, or a failure when the result did not reach standard
// output. main only calls it, so a fuzz target can run the program's whole entry in process.

namespace cli {

// main's body: the arguments as main receives them, the exit status it returns.
int runProgram(int argc, char** argv);

}  // namespace cli
