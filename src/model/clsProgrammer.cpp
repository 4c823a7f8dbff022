#include "model/clsProgrammer.h"
