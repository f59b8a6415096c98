// OLBRIX, the form designer of VOQ.
#include "frame/startup.h"

int main(int argc, char** argv) { return olbrix_main(argc, argv); }
