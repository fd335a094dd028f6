/*
 * Supplies the program's entry point, which creates and runs a CabvaultApplication.
 */
#include "app/CabvaultApplication.h"

START_JUCE_APPLICATION(CabvaultApplication)
