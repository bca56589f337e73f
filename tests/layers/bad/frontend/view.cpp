// A front end naming a mode's manager, once directly and once around the layers: both refused.
#include "career/game_play_manager.h"
#include "../career/rank.h"
#include <vector>
