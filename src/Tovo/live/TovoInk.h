#pragma once

// The platform's inks are declared with the other shared accents below the
// features.
#include "ui/Inks.h"
