// The entry of the shell's test program.
#include "support/qt_test_entry.h"

int main(int argc, char** argv) { return arv::test::runTestsInQtApplication(argc, argv); }
