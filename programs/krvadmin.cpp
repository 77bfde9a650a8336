/*
 * Hands the command line to runDesigner and returns its exit status.
 */
#include "designform.h"

int main(int argc, char **argv)
{
    return runDesigner(argc, argv);
}
