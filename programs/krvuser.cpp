/*
 * Hands the command line to runUser and returns its exit status.
 */
#include "frmSplash.h"

int main(int argc, char **argv)
{
    return runUser(argc, argv);
}
