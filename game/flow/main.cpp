// Entry point of the game program.
#include "platform/host/PlatformMain.h"

int main(int argc, char** argv) { platformMain(argc, argv); }
