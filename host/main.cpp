/*
 * Passes the arguments after the program name, with standard output and error, to runProgram, and
 * exits with its result.
 */
#include "host/Program.h"

#include <iostream>

int main(int argc, char** argv)
{
  return kl::host::runProgram({argv + 1, argv + argc}, std::cout, std::cerr);
}
