#include "app/FretlumeApplication.h"

START_JUCE_APPLICATION(FretlumeApplication)
