// The program's entry: everything it does is in runProgram (CLI/Program.h).

#include "CLI/Program.h"

int main(int argc, char** argv) { return cli::runProgram(argc, argv); }
