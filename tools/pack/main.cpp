#include <iostream>

#include "pack.h"

int main(int argc, char** argv) {
  return kelvaro::pack::RunPackCommand(std::vector<std::string>(argv + 1, argv + argc), std::cout,
                                       std::cerr);
}
