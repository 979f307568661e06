/*
 * Runs the application and returns its result as the exit code.
 */
#include "ui/Vortle.h"

int main(int argc, char** argv) {
    Vortle application;
    return application.run(argc, argv);
}
