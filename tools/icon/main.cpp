// kelvaro-icon: the program's icon in one size, made from the logo of a data file.
#include <iostream>

#include "icon.h"

int main(int argc, char** argv) {
  return kelvaro::icon::RunIconCommand(std::vector<std::string>(argv + 1, argv + argc), std::cerr);
}
