// stockroom: the game's command line (see app/headless.h).
#include <string>
#include <vector>

#include "app/headless.h"

int main(int argc, char** argv) { return sr::StockroomMain(std::vector<std::string>(argv + 1, argv + argc)); }
