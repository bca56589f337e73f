// A game file that reaches into the runtime: the layer check must refuse it.
#include "host/object.h"
#include "runtime/world.h"
