// VarnPanel, the panel editor. It takes no arguments of its own: they go to the toolkit.
#include "ui/StartUp.h"

int main(int argc, char** argv) { return Tovra::RunVarnPanel(argc, argv); }
