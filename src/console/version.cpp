#include "console/version.h"
