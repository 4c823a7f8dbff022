#include "model/clsResponseObject.h"
