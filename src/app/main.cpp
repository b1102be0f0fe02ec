#include "app/RunModes.h"

int main(int argc, char** argv)
{
    return RunModes::runMain(argc, argv);
}
