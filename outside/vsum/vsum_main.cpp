/*
 * Passes the command line on and exits with VsumMain's result.
 */
#include "outside/vsum/vsum.h"

int main(int argc, char** argv) { return VsumMain(argc, argv); }
