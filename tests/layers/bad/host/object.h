// The interface including the game: refused.
#pragma once
#include "career/rank.h"
