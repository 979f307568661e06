/*
 * Hands the command line to lab::main and returns its exit code.
 */
#include "lab/lab.h"

int main(int argc, char** argv) {
    return lab::main(argc, argv);
}
